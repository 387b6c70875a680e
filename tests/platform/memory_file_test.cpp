// Bytes handed to another process in a memory file arrive whole, or the reader says why not.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/memory_file.h"

namespace brevlin::platform {
namespace {

std::string read_back(int fd, std::size_t size) {
  std::string out(size, '\0');
  const auto read = read_memory_file(fd, out.data(), size);
  return read ? out : "error: " + read.error();
}

TEST(MemoryFile, HoldsTheBytesWhateverTheirSize) {
  for (const std::string& bytes : {std::string(), std::string("a\0b\xff", 4), std::string(3 << 20, 'x') + "end"}) {
    auto file = memory_file_with(bytes);
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(read_back(file->get(), bytes.size()), bytes);
    // A reader never depends on where the writer left the file's offset.
    EXPECT_EQ(read_back(file->get(), bytes.size()), bytes);
  }
}

TEST(MemoryFile, AReaderToldOfMoreBytesThanTheFileHoldsFails) {
  auto file = memory_file_with("12345");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(read_back(file->get(), 6), std::string("error: ") + kShortMemoryFile);
  EXPECT_EQ(read_back(file->get(), 3), "123");
  ASSERT_EQ(::ftruncate(file->get(), 2), 0);  // shrunk by its sender after the size was sent
  EXPECT_EQ(read_back(file->get(), 3), std::string("error: ") + kShortMemoryFile);
  EXPECT_EQ(read_back(-1, 1), "error: Bad file descriptor (os error 9)");
}

TEST(OwnedFd, ClosesItsDescriptorUnlessReleased) {
  int kept = -1;
  int closed = -1;
  {
    auto first = memory_file_with("x");
    auto second = memory_file_with("y");
    ASSERT_TRUE(first.ok() && second.ok());
    closed = first->get();
    OwnedFd moved(std::move(*first));
    EXPECT_EQ(moved.get(), closed);
    kept = second->release();
  }
  EXPECT_EQ(::fcntl(closed, F_GETFD), -1);
  EXPECT_EQ(read_back(kept, 1), "y");
  ::close(kept);
}

}  // namespace
}  // namespace brevlin::platform
