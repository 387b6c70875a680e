#pragma once
// The temporary files that copies into the backups folder and the sync folder are written
// under (".<target name>.tmp-XXXXXX" beside the target), and the removal of those that a
// killed or crashed process left behind.
//
// A copy holds the writer's hold of platform/writer_hold.h from the moment its file exists
// until it is renamed or removed, so a sweep tells a leftover from a copy still being
// written; a mutex only keeps this process's sweep from running between a file's creation
// and its hold.
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace brevlin::backup {

// A temporary file beside its target, locked as above while this object lives. Destroying
// it without commit() removes the file. Owned by one thread.
class PartialCopy {
 public:
  // "<folder of target>/.<target name>.tmp-XXXXXX", made 0600 and close-on-exec. Errors:
  // the system's "<message> (os error <code>)".
  static Result<PartialCopy> create_beside(const std::string& target);

  PartialCopy(PartialCopy&& other) noexcept;
  PartialCopy& operator=(PartialCopy&&) = delete;
  PartialCopy(const PartialCopy&) = delete;
  ~PartialCopy();

  const std::string& path() const { return path_; }
  // The locked descriptor, open for reading and writing.
  int fd() const { return fd_; }
  // Renames the file over `target`; on failure the file is removed by the destructor.
  Status commit(const std::string& target);

 private:
  PartialCopy(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_;
  bool committed_ = false;
};

// Removes from `folder` every regular file ".<name>.tmp-XXXXXX" (six letters or digits)
// whose <name> `of_target` accepts and whose lock can be taken: what a process that has
// ended left there. Copies being written keep their files. Failures are ignored (a file
// that cannot be removed stays for the next sweep). Any thread.
void remove_partial_copies(const std::string& folder, const std::function<bool(std::string_view)>& of_target);

}  // namespace brevlin::backup
