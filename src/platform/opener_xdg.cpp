#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/opener.h"
#include "platform/os_error.h"

extern char** environ;

namespace brevlin::platform {
namespace {

void reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

class XdgOpener final : public Opener {
 public:
  Status open(const std::string& target) override {
    // argv is passed straight to exec, no shell: the target stays one argument, whatever it holds.
    std::string program = "xdg-open";
    std::string operand = target;
    char* argv[] = {program.data(), operand.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) return fail(os_error(rc));
    // Not waited for by the caller; a detached thread reaps the child so no zombie is left.
    // Without a thread to spare, reap it here (xdg-open exits once the handler is started).
    try {
      std::thread([pid] { reap(pid); }).detach();
    } catch (const std::system_error&) {
      reap(pid);
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<Opener> make_xdg_opener() { return std::make_unique<XdgOpener>(); }

}  // namespace brevlin::platform
