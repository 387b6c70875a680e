#include "platform/frontmost_x11.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/saved_env.h"

namespace brevlin::testing {
namespace {

// A private Xvfb for this test (no window manager), with DISPLAY pointing at it meanwhile.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(pipe_fds[0]);
      const std::string fd = std::to_string(pipe_fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe_fds[1]);
    std::string number;
    char ch = 0;
    while (::read(pipe_fds[0], &ch, 1) == 1 && ch != '\n') number.push_back(ch);
    ::close(pipe_fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    name_ = ":" + number;
    ::setenv("DISPLAY", name_.c_str(), 1);
  }
  ~PrivateDisplay() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  testing::SavedEnv display_{"DISPLAY"};
};

// A client of the private display that makes windows and sets their properties, the way a
// window manager and applications would.
class FixtureClient {
 public:
  FixtureClient() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_) != 0) throw std::runtime_error("cannot connect to the private display");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~FixtureClient() { xcb_disconnect(c_); }

  xcb_window_t make_window() {
    const xcb_window_t window = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
  }
  void destroy(xcb_window_t window) { xcb_destroy_window(c_, window); }

  void set(xcb_window_t window, const char* property, const char* type, std::uint8_t format, const void* data,
           std::uint32_t count) {
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, atom(property), atom(type), format, count, data);
  }
  void set_text(xcb_window_t window, const char* property, const char* type, const std::string& bytes) {
    set(window, property, type, 8, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  void set_active(xcb_window_t window) { set(root_, "_NET_ACTIVE_WINDOW", "WINDOW", 32, &window, 1); }
  void set_pid(xcb_window_t window, std::uint32_t pid) { set(window, "_NET_WM_PID", "CARDINAL", 32, &pid, 1); }
  void clear_active() { xcb_delete_property(c_, root_, atom("_NET_ACTIVE_WINDOW")); }

  // Waits until the server has handled everything sent so far.
  void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

 private:
  xcb_atom_t atom(const char* name) {
    auto* reply =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
};

class X11Reader : public ::testing::Test {
 protected:
  // Makes `window` active, syncs, and reads through a reader of its own connection.
  std::optional<platform::FrontWindow> read_active(xcb_window_t window) {
    client.set_active(window);
    client.sync();
    return platform::make_x11_frontmost_reader()->read();
  }

  PrivateDisplay display;
  FixtureClient client;
};

std::string own_process_name() {
  std::ifstream in("/proc/self/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

TEST_F(X11Reader, ReadsTheActiveWindowsClassAndTitle) {
  const auto window = client.make_window();
  client.set_text(window, "WM_CLASS", "STRING", std::string("editor\0Editor\0", 14));
  client.set_text(window, "_NET_WM_NAME", "UTF8_STRING", "  notes — draft.txt ");
  client.set_text(window, "WM_NAME", "STRING", "legacy name");
  const auto front = read_active(window);
  ASSERT_TRUE(front);
  EXPECT_EQ(front->app, "Editor");
  EXPECT_EQ(front->title, "notes — draft.txt");
}

TEST_F(X11Reader, FallsBackForTheNameAndTheTitle) {
  struct Case {
    const char* name;
    std::string wm_class;  // empty: not set
    bool pid;
    std::string net_name;
    std::string wm_name;  // STRING, Latin-1
    std::string app;
    std::string title;
  };
  const std::string self = own_process_name();
  const std::vector<Case> cases = {
      {"instance without class", std::string("term\0\0", 6), false, "", "caf\xe9", "term", "café"},
      {"instance only", std::string("term", 4), false, "shell", "", "term", "shell"},
      {"process name", "", true, "", "ok", self, "ok"},
      {"no title at all", std::string("a\0Player\0", 9), false, "", "", "Player", "Player"},
      {"blank title", std::string("a\0Player\0", 9), false, "   ", " ", "Player", "Player"},
      {"UTF-8 in a STRING", std::string("a\0Caf\xc3\xa9\0", 9), false, "", "r\xc3\xa9sum\xc3\xa9", "Café", "résumé"},
  };
  for (const auto& c : cases) {
    const auto window = client.make_window();
    if (!c.wm_class.empty()) client.set_text(window, "WM_CLASS", "STRING", c.wm_class);
    if (c.pid) client.set_pid(window, static_cast<std::uint32_t>(::getpid()));
    if (!c.net_name.empty()) client.set_text(window, "_NET_WM_NAME", "UTF8_STRING", c.net_name);
    if (!c.wm_name.empty()) client.set_text(window, "WM_NAME", "STRING", c.wm_name);
    const auto front = read_active(window);
    ASSERT_TRUE(front) << c.name;
    EXPECT_EQ(front->app, c.app) << c.name;
    EXPECT_EQ(front->title, c.title) << c.name;
  }
}

TEST_F(X11Reader, GivesNothingWithoutAnActiveNamedWindow) {
  EXPECT_FALSE(platform::read_frontmost_window()) << "no _NET_ACTIVE_WINDOW yet";

  const auto nameless = client.make_window();
  client.set_text(nameless, "_NET_WM_NAME", "UTF8_STRING", "title only");
  EXPECT_FALSE(read_active(nameless)) << "no application name";

  EXPECT_FALSE(read_active(XCB_NONE)) << "active window 0";

  const auto gone = client.make_window();
  client.set_text(gone, "WM_CLASS", "STRING", std::string("x\0X\0", 4));
  client.destroy(gone);
  EXPECT_FALSE(read_active(gone)) << "a window that no longer exists (an X error)";

  const auto named = client.make_window();
  client.set_text(named, "WM_CLASS", "STRING", std::string("x\0X\0", 4));
  EXPECT_TRUE(read_active(named));
  client.clear_active();
  client.sync();
  EXPECT_FALSE(platform::read_frontmost_window()) << "property removed";
}

TEST(X11ReaderWithoutDisplay, GivesNothing) {
  const testing::SavedEnv display("DISPLAY");
  ::unsetenv("DISPLAY");
  EXPECT_FALSE(platform::read_frontmost_window());
  ::setenv("DISPLAY", ":54321", 1);  // no server there
  EXPECT_FALSE(platform::read_frontmost_window());
}

}  // namespace
}  // namespace brevlin::testing
