#include "capture/pending_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/atomic_file.h"
#include "platform/os_error.h"
#include "platform/read_file.h"
#include "store/home.h"

namespace brevlin::capture {
namespace {

// A name beside the file that no other thread or process uses at the same time.
std::string private_name(const char* kind) {
  static std::atomic<unsigned long> counter{0};
  return pending_command_path() + "." + kind + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1));
}

// The text of a regular file that is valid UTF-8.
std::optional<std::string> read_utf8(const std::string& path) {
  auto text = platform::read_file(path);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  return text;
}

}  // namespace

std::string pending_command_path() { return brevlin_dir() + "/.cli-pending"; }

Status write_pending_command(const Json& command) {
  return platform::replace_file_atomically(pending_command_path(), to_json_text(command), 0600,
                                           platform::ExistingMode::Override);
}

std::optional<std::string> read_pending_command() { return read_utf8(pending_command_path()); }

std::optional<std::string> take_pending_command() {
  // Moving the file aside first makes reading and deleting one step: a command written
  // between the two is never deleted unread.
  const std::string taken = private_name("taken");
  if (::rename(pending_command_path().c_str(), taken.c_str()) != 0) return std::nullopt;
  auto text = read_utf8(taken);
  if (text) {
    ::unlink(taken.c_str());
    return text;
  }
  // Put it back. link() refuses to replace a newer command that arrived meanwhile (then the
  // unreadable one is dropped); what cannot be hard-linked (a folder) is renamed back.
  if (::link(taken.c_str(), pending_command_path().c_str()) == 0 || errno == EEXIST) {
    ::unlink(taken.c_str());
  } else {
    ::rename(taken.c_str(), pending_command_path().c_str());
  }
  return std::nullopt;
}

}  // namespace brevlin::capture
