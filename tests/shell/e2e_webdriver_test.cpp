// The real application end to end: started by WebKitWebDriver with a temporary HOME under
// its own session bus, observed through the driver, xwininfo and a screenshot.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "store/dataset_load.h"
#include "store/dataset_save.h"
#include "store/json.h"
#include "support/free_port.h"

extern char** environ;

namespace brevlin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string command_output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A WebDriver client for the few calls the tests make.
class Driver {
 public:
  explicit Driver(int port) : base_("http://127.0.0.1:" + std::to_string(port)) {}

  Json request(const std::string& method, const std::string& path, const Json& body = Json()) const {
    CURL* curl = curl_easy_init();
    std::string response;
    const std::string payload = body.is_null() ? "" : body.dump();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, (base_ + path).c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (method == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) return Json{{"error", curl_easy_strerror(code)}};
    Json parsed = Json::parse(response, nullptr, false);
    return parsed.is_discarded() ? Json{{"error", response}} : parsed;
  }

  bool up() const { return request("GET", "/status").contains("value"); }

  // Runs `script` as an async function body in the page; `done` is its callback.
  Json run(const std::string& session, const std::string& script) const {
    const Json reply = request("POST", "/session/" + session + "/execute/async",
                               Json{{"script", "const done = arguments[0];" + script}, {"args", Json::array()}});
    return reply.contains("value") ? reply["value"] : reply;
  }

 private:
  std::string base_;
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brevlin-e2e-XXXXXX";
    home_ = mkdtemp(pattern);
    prepare_home();
    port_ = testing::free_port();
    ASSERT_GT(port_, 0);
    const std::string home_var = "HOME=" + home_.string();
    std::vector<std::string> env = {home_var};
    for (char** e = environ; *e; ++e) {
      // The desktop's configuration (its folders among it) is read from the HOME given here.
      if (std::string(*e).rfind("HOME=", 0) != 0 && std::string(*e).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0 &&
          std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) {
        env.emplace_back(*e);
      }
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A bus of its own, so the application's single-instance name meets no other instance.
    std::vector<std::string> args = {"dbus-run-session", "--", "WebKitWebDriver", "--port=" + std::to_string(port_)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    ASSERT_EQ(posix_spawnp(&driver_pid_, "dbus-run-session", nullptr, &attr, argv.data(), envp.data()), 0);
    posix_spawnattr_destroy(&attr);
    driver_ = std::make_unique<Driver>(port_);
    for (int i = 0; i < 100 && !driver_->up(); ++i) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(driver_->up());
    const Json created = driver_->request(
        "POST", "/session",
        Json{{"capabilities",
              {{"alwaysMatch",
                {{"webkitgtk:browserOptions", {{"binary", BREVLIN_BINARY}, {"args", Json::array({"--automation"})}}}}}}}});
    ASSERT_TRUE(created.contains("value") && created["value"].contains("sessionId")) << created.dump();
    session_ = created["value"]["sessionId"];
  }

  void TearDown() override {
    if (driver_ && !session_.empty()) driver_->request("DELETE", "/session/" + session_);
    if (driver_pid_ > 0) {
      kill(-driver_pid_, SIGTERM);
      waitpid(driver_pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // What the application finds in its HOME when it starts.
  virtual void prepare_home() {}

  template <class F>
  bool eventually(F&& done, std::chrono::milliseconds timeout = 20s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(100ms);
    }
    return done();
  }

  fs::path home_;
  int port_ = 0;
  pid_t driver_pid_ = 0;
  std::unique_ptr<Driver> driver_;
  std::string session_;
};

TEST_F(EndToEnd, TheWindowOpensAndThePageRunsUnderItsPolicy) {
  // The window's title is the page's own once the UI runs ("Today — brevlin — timesheet.db").
  ASSERT_TRUE(eventually([] {
    return command_output("xwininfo -root -tree").find("brevlin \u2014 timesheet.db\"") != std::string::npos;
  }));
  EXPECT_EQ(driver_->request("GET", "/session/" + session_ + "/url")["value"], "brevlin://app/index.html");

  // The inline start-up probe ran: its error handler writes uncaught errors into the title.
  EXPECT_EQ(driver_->run(session_, "window.dispatchEvent(new ErrorEvent('error', {message: 'probe-check'}));"
                                   "done(document.title);"),
            "ERR:probe-check");

  // The UI mounted and keeps the title in its own form, and the window shows it.
  EXPECT_TRUE(eventually([this] {
    const Json title = driver_->request("GET", "/session/" + session_ + "/title")["value"];
    return title.is_string() && title.get<std::string>().find(" \u2014 brevlin \u2014 timesheet.db") != std::string::npos &&
           command_output("xwininfo -root -tree").find("\"" + title.get<std::string>() + "\"") != std::string::npos;
  }));

  // Past the splash (which shows until the data set has loaded through the bridge).
  EXPECT_TRUE(eventually([this] { return driver_->run(session_, "done(document.querySelector('.splash') === null);") == true; },
                         10s));
  // Two animation frames: the page has painted what its DOM now holds.
  driver_->run(session_, "requestAnimationFrame(() => requestAnimationFrame(() => done(1)));");
  std::this_thread::sleep_for(500ms);
  fs::create_directories(BREVLIN_TEST_OUTPUT);
  const std::string shot = std::string(BREVLIN_TEST_OUTPUT) + "/brevlin-window.png";
  EXPECT_EQ(std::system(("import -window root " + shot).c_str()), 0);
  EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST_F(EndToEnd, CommandsRoundTripThroughTheRealBridge) {
  const Json loaded = driver_->run(session_, "window.__BREVLIN__.invoke('load_db', {})"
                                             ".then(t => done(typeof t + ' ' + (JSON.parse(t) !== null)), e => done('rejected ' + e));");
  EXPECT_EQ(loaded, "string true");
  EXPECT_TRUE(fs::exists(home_ / "Documents" / "brevlin" / "timesheet.db"));
  EXPECT_EQ(driver_->run(session_, "window.__BREVLIN__.invoke('save_db', {}).then(() => done('resolved'), e => done(e));"),
            "invalid args `data` for command `save_db`: command save_db missing required key data");
  EXPECT_EQ(driver_->run(session_, "window.__BREVLIN__.invoke('update_tray', {running: true, label: 'Acme site'})"
                                   ".then(v => done(String(v)), e => done('rejected ' + e));"),
            "null");
}

TEST_F(EndToEnd, ThePageReachesTheCaptureServerButNoOtherHost) {
  const Json outcome = driver_->run(
      session_,
      "const seen = []; document.addEventListener('securitypolicyviolation', e => seen.push(e.blockedURI));"
      "const ping = await fetch('http://127.0.0.1:45123/ping').then(r => 'answered ' + r.status, e => 'failed ' + e);"
      "await fetch('http://127.0.0.1:9/elsewhere').catch(() => null);"
      "await new Promise(r => setTimeout(r, 100)); done(ping + ' | ' + seen.join(' '));");
  EXPECT_EQ(outcome, "answered 200 | http://127.0.0.1:9/elsewhere");
}

TEST_F(EndToEnd, KeysReachTheUiThroughTheMenuAcceleratorsAndTheGlobalShortcut) {
  const auto title = [this] {
    const Json value = driver_->request("GET", "/session/" + session_ + "/title")["value"];
    return value.is_string() ? value.get<std::string>() : std::string();
  };
  ASSERT_TRUE(eventually([&title] { return title().find(" \u2014 brevlin \u2014 timesheet.db") != std::string::npos; }));
  ASSERT_EQ(driver_->run(session_, "window.__toggles = 0;"
                                   "window.__BREVLIN__.listen('tray-toggle', () => { window.__toggles += 1; }).then(() => done('ok'));"),
            "ok");
  const std::string window = command_output("xdotool search --name 'brevlin \u2014 timesheet\\.db$' | head -1");
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);

  // Ctrl+5 and Ctrl+2 are the accelerators of Entries > Timesheet and Entries > Time Entries.
  ASSERT_EQ(std::system("xdotool key ctrl+5"), 0);
  EXPECT_TRUE(eventually([&title] { return title() == "Timesheet \u2014 brevlin \u2014 timesheet.db"; }, 5s)) << title();
  ASSERT_EQ(std::system("xdotool key ctrl+2"), 0);
  EXPECT_TRUE(eventually([&title] { return title() == "Time Entries \u2014 brevlin \u2014 timesheet.db"; }, 5s))
      << title();

  // Held past the key repeat delay, the shortcut still toggles once; a second press again.
  const auto toggles = [this] { return driver_->run(session_, "done(window.__toggles);"); };
  ASSERT_EQ(std::system("xdotool keydown shift+super+t && sleep 1.2 && xdotool keyup shift+super+t"), 0);
  EXPECT_TRUE(eventually([&toggles] { return toggles() == 1; }, 3s));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(toggles(), 1);
  ASSERT_EQ(std::system("xdotool key shift+super+t"), 0);
  EXPECT_TRUE(eventually([&toggles] { return toggles() == 2; }, 3s)) << toggles().dump();
}


// What the user's downloads folder holds when the application starts, and where the page's
// files should go: the desktop's download folder when its user folders name one, else
// ~/Downloads, made by the first download.
struct DownloadsCase {
  const char* name;
  const char* user_dirs;  // ~/.config/user-dirs.dirs, or null for none
  const char* folder;     // relative to HOME
};

std::string downloads_case_name(const ::testing::TestParamInfo<DownloadsCase>& info) { return info.param.name; }

class EndToEndDownloads : public EndToEnd, public ::testing::WithParamInterface<DownloadsCase> {
 protected:
  void prepare_home() override {
    const fs::path db_file = home_ / "Documents" / "brevlin" / "timesheet.db";
    auto db = open_db(db_file.string());
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_TRUE(save_dataset(*db, R"({"clients":[{"id":"c1","name":"Acme"}],"settings":{"onboarded":true}})").ok());
    if (GetParam().user_dirs != nullptr) {
      fs::create_directories(home_ / ".config");
      std::ofstream(home_ / ".config" / "user-dirs.dirs") << GetParam().user_dirs;
    }
  }

  // Clicks the button as the user does (the driver's pointer, not a script's click).
  void click_button(const std::string& label) {
    const Json found = driver_->request("POST", "/session/" + session_ + "/element",
                                        Json{{"using", "xpath"}, {"value", "//button[normalize-space()='" + label + "']"}});
    ASSERT_TRUE(found.contains("value") && found["value"].is_object() && !found["value"].empty()) << found.dump();
    const std::string element = found["value"].begin()->get<std::string>();
    driver_->request("POST", "/session/" + session_ + "/element/" + element + "/click", Json::object());
  }

  std::string toast() {
    const Json text = driver_->run(session_, "const t = document.querySelector('.toast span'); done(t ? t.textContent : '');");
    return text.is_string() ? text.get<std::string>() : text.dump();
  }
};

TEST_P(EndToEndDownloads, ExportsGoToTheDownloadFolderUnderNamesOfTheirOwnAndTheToastSaysWhere) {
  ASSERT_TRUE(eventually([this] {
    return driver_->run(session_, "done(document.querySelector('.splash') === null && "
                                  "document.title.endsWith(' \u2014 brevlin \u2014 timesheet.db'));") == true;
  }));
  ASSERT_EQ(driver_->run(session_, "location.hash = '#reports'; done(1);"), 1);
  Json range;
  ASSERT_TRUE(eventually([this, &range] {
    range = driver_->run(session_, "const d = [...document.querySelectorAll('input[type=\"date\"]')].map(i => i.value);"
                                   "done(d.length === 2 ? d : null);");
    return range.is_array();
  })) << range.dump();
  const std::string name = "brevlin-report-" + range[0].get<std::string>() + "-to-" + range[1].get<std::string>();
  const fs::path folder = home_ / GetParam().folder;
  const std::string shown = std::string("~/") + GetParam().folder + "/";

  click_button("\u21a7 Export CSV");
  const std::string first = "CSV exported. Saved to " + shown + name + ".csv.";
  EXPECT_TRUE(eventually([&] { return toast() == first; }, 10s)) << toast();
  click_button("\u21a7 Export CSV");
  const std::string second = "CSV exported. Saved to " + shown + name + " (1).csv.";
  EXPECT_TRUE(eventually([&] { return toast() == second; }, 10s)) << toast();

  std::ifstream written(folder / (name + ".csv"));
  std::string header;
  std::getline(written, header);
  EXPECT_EQ(header, R"("date","project","task","note","tags","hours","billable","invoiced")");
  EXPECT_TRUE(fs::exists(folder / (name + " (1).csv")));
  EXPECT_FALSE(fs::exists(home_ / (name + ".csv"))) << "nothing lands in the home folder itself";
}

INSTANTIATE_TEST_SUITE_P(
    EndToEndDownloading, EndToEndDownloads,
    ::testing::Values(DownloadsCase{"NoUserFolders", nullptr, "Downloads"},
                      DownloadsCase{"TheDesktopsFolder", "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n", "Fetched"}),
    downloads_case_name);

// A change made just before the application is told to quit, inside the page's 250 ms save
// delay, must reach the database however the quit comes.
enum class QuitBy { CtrlQ, Sigterm, PageExit };

struct QuitCase {
  QuitBy by;
  int ms_after_change;
};

std::string quit_case_name(const ::testing::TestParamInfo<QuitCase>& info) {
  const char* by = info.param.by == QuitBy::CtrlQ ? "CtrlQ" : info.param.by == QuitBy::Sigterm ? "Sigterm" : "PageExit";
  return std::string(by) + "After" + std::to_string(info.param.ms_after_change) + "ms";
}

class EndToEndQuit : public EndToEnd, public ::testing::WithParamInterface<QuitCase> {
 protected:
  fs::path db_file() const { return home_ / "Documents" / "brevlin" / "timesheet.db"; }

  // A known client and no onboarding, so the page opens on its views.
  void prepare_home() override {
    auto db = open_db(db_file().string());
    ASSERT_TRUE(db.ok()) << db.error();
    ASSERT_TRUE(save_dataset(*db, R"({"clients":[{"id":"c1","name":"Acme"}],"settings":{"onboarded":true}})").ok());
  }

  // The application's process: the brevlin executable running with this test's HOME.
  pid_t application_pid() const {
    const std::string wanted = "HOME=" + home_.string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::error_code ec;
      if (fs::read_symlink(entry.path() / "exe", ec) != fs::path(BREVLIN_BINARY)) continue;
      std::ifstream environ_file(entry.path() / "environ", std::ios::binary);
      std::string variable;
      while (std::getline(environ_file, variable, '\0')) {
        if (variable == wanted) return static_cast<pid_t>(std::stol(name));
      }
    }
    return 0;
  }

  // Gone, or a zombie its parent has not reaped yet.
  static bool has_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    return text.empty() || (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z');
  }

  std::vector<std::string> stored_client_names() const {
    auto db = open_db(db_file().string());
    if (!db) return {};
    auto text = load_dataset(*db);
    if (!text) return {};
    std::vector<std::string> names;
    for (const auto& client : Json::parse(*text).value("clients", Json::array())) names.push_back(client.value("name", ""));
    return names;
  }
};

TEST_P(EndToEndQuit, TheLastChangeIsSavedBeforeTheApplicationEnds) {
  const QuitCase quit = GetParam();
  ASSERT_TRUE(eventually([this] {
    return driver_->run(session_, "done(document.querySelector('.splash') === null && "
                                  "document.title.endsWith(' \u2014 brevlin \u2014 timesheet.db'));") == true;
  }));
  ASSERT_EQ(driver_->run(session_, "location.hash = '#clients'; done(1);"), 1);
  ASSERT_TRUE(eventually([this] {
    return driver_->run(session_, "done(document.querySelector('input[aria-label=\"Client name\"]') !== null);") == true;
  }));
  const pid_t pid = application_pid();
  ASSERT_GT(pid, 0);
  if (quit.by == QuitBy::CtrlQ) {
    // The start-up probe's word may stand in the title for a moment; the page's title follows.
    std::string window;
    ASSERT_TRUE(eventually([&window] {
      window = command_output("xdotool search --name 'brevlin \u2014 timesheet\\.db$' | head -1");
      return !window.empty();
    }));
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);
  }

  // The client is added as the user adds it (its field and Enter); the data set then waits
  // 250 ms before it writes.
  const std::string exit_later = quit.by == QuitBy::PageExit
                                     ? "setTimeout(() => window.__BREVLIN__.exit(0), " +
                                           std::to_string(quit.ms_after_change) + ");"
                                     : "";
  const Json changed = driver_->run(
      session_,
      "const input = document.querySelector('input[aria-label=\"Client name\"]');"
      "Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Late client');"
      "input.dispatchEvent(new Event('input', {bubbles: true}));"
      "await new Promise(r => setTimeout(r, 0));"
      "input.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));" +
          exit_later + "await new Promise(r => setTimeout(r, 0)); done(input.value);");
  ASSERT_EQ(changed, "") << "the field clears once the client is added";
  if (quit.by == QuitBy::CtrlQ) {
    std::this_thread::sleep_for(std::chrono::milliseconds(quit.ms_after_change));
    ASSERT_EQ(std::system("xdotool key ctrl+q"), 0);
  } else if (quit.by == QuitBy::Sigterm) {
    std::this_thread::sleep_for(std::chrono::milliseconds(quit.ms_after_change));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
  }
  ASSERT_TRUE(eventually([pid] { return has_ended(pid); }, 15s)) << "the application did not quit";
  const std::vector<std::string> names = stored_client_names();
  EXPECT_EQ(names, (std::vector<std::string>{"Acme", "Late client"}));
}

INSTANTIATE_TEST_SUITE_P(EndToEndQuitting, EndToEndQuit,
                         ::testing::Values(QuitCase{QuitBy::CtrlQ, 40}, QuitCase{QuitBy::CtrlQ, 150},
                                           QuitCase{QuitBy::Sigterm, 40}, QuitCase{QuitBy::Sigterm, 150},
                                           QuitCase{QuitBy::PageExit, 40}, QuitCase{QuitBy::PageExit, 150}),
                         quit_case_name);

}  // namespace
}  // namespace brevlin
