// A second launch of the program hands over to the running one instead of starting a
// second process on the same database and capture port.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a shell command writes, through a file it writes to: the applications a script starts
// bring up session services (the accessibility bus and registry) that can outlive them and
// keep whatever they inherited open, so a pipe read to its end could wait for them.
std::string output_of(const std::string& command, const fs::path& file) {
  (void)std::system((command + " >'" + file.string() + "'").c_str());
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t found = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++found;
  return found;
}

TEST(EndToEndSingleInstance, ASecondLaunchLeavesOneWindow) {
  char pattern[] = "/tmp/brevlin-single-XXXXXX";
  const fs::path home = mkdtemp(pattern);
  // Both launches share one private session bus, as two launches on a desktop do.
  const std::string script =
      "export HOME='" + home.string() + "'; " BREVLIN_BINARY " 2>/dev/null & first=$!; "
      "for i in $(seq 100); do xwininfo -root -tree | grep -q \"$(printf 'brevlin \\342\\200\\224 timesheet.db')\" && break; "
      "sleep 0.1; done; "
      "timeout 20 " BREVLIN_BINARY " 2>/dev/null; echo \"second=$?\"; sleep 0.5; "
      "xwininfo -root -tree | grep -c \"$(printf 'brevlin \\342\\200\\224 timesheet.db')\" | sed 's/^/windows=/'; "
      "kill -0 $first && echo first=running; kill $first; wait $first; echo \"first=$?\"";
  const fs::path file = home / "launch.sh";
  std::ofstream(file) << script << "\n";
  const std::string out = output_of("dbus-run-session -- bash " + file.string() + " 2>/dev/null", home / "out.txt");
  EXPECT_NE(out.find("second=0"), std::string::npos) << out;
  EXPECT_NE(out.find("windows=1"), std::string::npos) << out;
  EXPECT_NE(out.find("first=running"), std::string::npos) << out;
  EXPECT_EQ(count(out, "first=0"), 1u) << "a quit by signal ends the first cleanly: " << out;
  fs::remove_all(home);
}

}  // namespace

namespace {

TEST(EndToEndShortcut, ATakenShortcutIsReportedOnceAndTheAppStarts) {
  char pattern[] = "/tmp/brevlin-shortcut-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  // Two separate installations on separate buses: the first holds the shortcut.
  const std::string title = "\"$(printf 'brevlin \\342\\200\\224 timesheet.db')\"";
  const std::string script =
      "wait_windows() { for i in $(seq 100); do [ \"$(xwininfo -root -tree | grep -c " + title +
      ")\" -ge $1 ] && return; sleep 0.1; done; }\n"
      // Each instance writes its own process id before it becomes the program, so it can be
      // ended by that id.
      "HOME=" + (dir / "a").string() + " dbus-run-session -- sh -c 'echo $$ > " + (dir / "a.pid").string() +
      "; exec " BREVLIN_BINARY "' 2>" + (dir / "a.err").string() + " &\nwait_windows 1\n"
      "HOME=" + (dir / "b").string() + " dbus-run-session -- sh -c 'echo $$ > " + (dir / "b.pid").string() +
      "; exec " BREVLIN_BINARY "' 2>" + (dir / "b.err").string() + " &\nwait_windows 2\nsleep 0.5\n"
      "xwininfo -root -tree | grep -c " + title + " | sed 's/^/windows=/'\n"
      "kill -TERM \"$(cat " + (dir / "a.pid").string() + ")\" \"$(cat " + (dir / "b.pid").string() + ")\"; wait\n";
  const fs::path file = dir / "launch.sh";
  std::ofstream(file) << script;
  const std::string out = output_of("bash " + file.string() + " 2>/dev/null", dir / "out.txt");
  std::ifstream err_in(dir / "b.err");
  const std::string err((std::istreambuf_iterator<char>(err_in)), {});
  EXPECT_NE(out.find("windows=2"), std::string::npos) << out;
  EXPECT_EQ(count(err, "global shortcut registration failed: "), 1u) << err;
  EXPECT_EQ(count(err, "Binding"), 0u) << err;
  fs::remove_all(dir);
}

}  // namespace
