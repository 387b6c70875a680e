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
    // What it starts (a browser that lives for hours) inherits nothing but the standard
    // three: no descriptor of ours, close-on-exec or not, such as one of the secrets file
    // another thread holds at this moment.
    posix_spawn_file_actions_t actions;
    if (const int rc = ::posix_spawn_file_actions_init(&actions); rc != 0) return fail(os_error(rc));
    int rc = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    if (rc == 0) rc = ::posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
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
