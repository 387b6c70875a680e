#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "store/json.h"
#include "support/inflate.h"
#include "support/temp_home.h"

extern char** environ;

namespace brevlin {
namespace {

struct HarnessRun {
  int exit_code;
  std::string out;
};

// Runs the harness with the test's HOME and collects its standard output. `launcher` goes in
// front of the harness's path (a program that sets something up and then runs it).
HarnessRun run_harness(const std::vector<std::string>& args, const std::vector<std::string>& launcher = {}) {
  int pipe_fds[2];
  EXPECT_EQ(::pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::vector<std::string> all = launcher;
  all.push_back(BREVLIN_HARNESS_PATH);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(HarnessCall, RunsCommandsThroughTheDispatcher) {
  testing::TempHome home;
  const HarnessRun empty = run_harness({"call", "load_db", "{}"});
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_EQ(empty.out, "ok \"{}\"\n");

  const HarnessRun saved = run_harness({"call", "save_db", R"({"data":"{\"entries\":[{\"note\":\"n\",\"id\":\"e1\"}]}"})"});
  EXPECT_EQ(saved.out, "ok null\n");
  EXPECT_EQ(run_harness({"call", "load_db", "{}"}).out,
            "ok " + to_json_text(Json(R"({"entries":[{"id":"e1","note":"n"}],"settings":null})")) + "\n");

  const HarnessRun refused = run_harness({"call", "save_db", "{}"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "err invalid args `data` for command `save_db`: command save_db missing required key data\n");
  const HarnessRun unknown = run_harness({"call", "no_such_command", "{}"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.out.rfind("err ", 0), 0u) << unknown.out;
}

// A file-size limit makes the write of SecretsFile fail with its error text; the default
// action of SIGXFSZ would end the process instead, with the passwords in a temporary file.
TEST(HarnessCall, AFileSizeLimitIsAnErrorNotTheEndOfTheProcess) {
  testing::TempHome home;
  ASSERT_EQ(run_harness({"call", "save_meta", R"({"data":"{\"syncFolder\":\"/x\"}"})"}).out, "ok null\n");
  const std::string password(100000, 'p');
  const std::string args = to_json_text(Json{{"data", to_json_text(Json{{"smtpPass", password}})}});
  const HarnessRun limited = run_harness({"call", "save_meta", args}, {"/bin/bash", "-c", "ulimit -f 64 && exec \"$@\"", "limited"});
  EXPECT_EQ(limited.exit_code, 1);
  EXPECT_EQ(limited.out, "err File too large (os error 27)\n");
  std::ifstream secrets(home.brevlin_dir() / ".secrets.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secrets), {}), "{}");
  for (const auto& entry : std::filesystem::directory_iterator(home.brevlin_dir())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

struct HttpReply {
  int status = 0;
  std::string content_type;
  std::string head;  // the status line and the headers
  std::string body;
  // The value of the header `name` (exact case), "" when absent.
  std::string header(const std::string& name) const {
    const auto at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    const auto from = at + name.size() + 4;
    return head.substr(from, head.find("\r\n", from) - from);
  }
};

HttpReply http(int port, const std::string& method, const std::string& path, const std::string& body = "") {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  EXPECT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  std::string raw;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) raw.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  HttpReply reply;
  const auto head_end = raw.find("\r\n\r\n");
  if (head_end == std::string::npos) return reply;
  reply.status = std::stoi(raw.substr(9, 3));
  const auto type = raw.find("Content-Type: ");
  if (type != std::string::npos && type < head_end) {
    reply.content_type = raw.substr(type + 14, raw.find("\r\n", type) - type - 14);
  }
  reply.head = raw.substr(0, head_end) + "\r\n";
  reply.body = raw.substr(head_end + 4);
  return reply;
}

class HarnessServe : public ::testing::Test {
 protected:
  void SetUp() override {
    static_dir = home.path() / "dist";
    std::filesystem::create_directories(static_dir / "assets");
    std::ofstream(static_dir / "index.html") << "<!doctype html><title>brevlin</title>";
    std::ofstream(static_dir / "assets" / "app.js") << "console.log(1)";
    std::ofstream(home.path() / "secret.txt") << "outside";

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    std::string program = BREVLIN_HARNESS_PATH, serve = "serve", port_flag = "--port", zero = "0",
                static_flag = "--static", dir = static_dir.string();
    char* argv[] = {program.data(), serve.data(), port_flag.data(), zero.data(), static_flag.data(), dir.data(), nullptr};
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    FILE* out = ::fdopen(pipe_fds[0], "r");
    char line[64] = {};
    ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
    ASSERT_EQ(std::sscanf(line, "listening %d", &port), 1) << line;
    ASSERT_GT(port, 0);
    stdout_of_child = out;
  }
  void TearDown() override {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (stdout_of_child != nullptr) std::fclose(stdout_of_child);
  }

  testing::TempHome home;
  std::filesystem::path static_dir;
  pid_t pid = -1;
  int port = 0;
  FILE* stdout_of_child = nullptr;
};

TEST_F(HarnessServe, InvokeRoutes) {
  // Answered as the shell's invoke path answers: the value itself, a text as it stands.
  auto saved = http(port, "POST", "/invoke/save_db", R"({"data":"{\"clients\":[{\"id\":\"c1\"}]}"})");
  EXPECT_EQ(saved.status, 200);
  EXPECT_EQ(saved.body, "null");
  EXPECT_EQ(saved.header("X-Brevlin-Outcome"), "ok");
  EXPECT_EQ(saved.header("X-Brevlin-Form"), "json");
  auto loaded = http(port, "POST", "/invoke/load_db", "{}");
  EXPECT_EQ(loaded.status, 200);
  EXPECT_EQ(loaded.content_type, "text/plain; charset=utf-8");
  EXPECT_EQ(loaded.header("X-Brevlin-Outcome"), "ok");
  EXPECT_EQ(loaded.header("X-Brevlin-Form"), "text");
  EXPECT_EQ(Json::parse(loaded.body), Json::parse(R"({"clients":[{"id":"c1"}],"settings":null})"));
  auto no_args = http(port, "POST", "/invoke/load_db");  // an empty body means no arguments
  EXPECT_EQ(no_args.status, 200);
  EXPECT_EQ(no_args.header("X-Brevlin-Encoding"), "");
  // A large reply comes deflated, as the shell's does, and inflates to the text.
  std::string wide;
  while (wide.size() < (std::size_t{1} << 20)) wide += "Caf\xC3\xA9 \xF0\x9F\x98\x80 ";
  const Json set = {{"clients", {{{"id", "c1"}, {"name", wide}}}}};
  EXPECT_EQ(http(port, "POST", "/invoke/save_db", Json{{"data", set.dump()}}.dump()).status, 200);
  auto large = http(port, "POST", "/invoke/load_db", "{}");
  EXPECT_EQ(large.status, 200);
  EXPECT_EQ(large.header("X-Brevlin-Form"), "text");
  EXPECT_EQ(large.header("X-Brevlin-Encoding"), "deflate-raw");
  EXPECT_LT(large.body.size(), wide.size() / 4);
  const auto inflated = testing::inflate_raw(large.body, std::size_t{4} << 20);
  ASSERT_TRUE(inflated.has_value());
  EXPECT_EQ(Json::parse(*inflated)["clients"][0]["name"], wide);

  auto refused = http(port, "POST", "/invoke/save_meta", R"({"data":"[]"})");
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.header("X-Brevlin-Outcome"), "error");
  EXPECT_EQ(refused.header("X-Brevlin-Form"), "text");
  EXPECT_EQ(refused.body, "meta must be a JSON object");
  auto missing = http(port, "POST", "/invoke/save_db", "{}");
  EXPECT_EQ(missing.status, 500);
  EXPECT_EQ(missing.body.rfind("invalid args `data`", 0), 0u);

  auto unknown = http(port, "POST", "/invoke/no_such_command", "{}");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_TRUE(Json::parse(unknown.body).is_string());
  auto bad_json = http(port, "POST", "/invoke/load_db", "{");
  EXPECT_EQ(bad_json.status, 400);
}

TEST_F(HarnessServe, EventsAreQueuedUntilFetched) {
  EXPECT_EQ(http(port, "GET", "/events").body, "[]");
  EXPECT_EQ(http(port, "POST", "/emit/menu-event", R"("new_entry")").status, 200);
  EXPECT_EQ(http(port, "POST", "/emit/tray-toggle", "").status, 200);
  EXPECT_EQ(Json::parse(http(port, "GET", "/events").body),
            Json::parse(R"([{"event":"menu-event","payload":"new_entry"},{"event":"tray-toggle","payload":null}])"));
  EXPECT_EQ(http(port, "GET", "/events").body, "[]");
}

TEST_F(HarnessServe, AnEmptyQueueAnswersOnceAnEventArrivesOrAfterASecond) {
  const auto since = [](std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - at).count();
  };
  auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(http(port, "GET", "/events").body, "[]");
  EXPECT_GE(since(asked), 900);
  asked = std::chrono::steady_clock::now();
  std::thread emitter([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    http(port, "POST", "/emit/tray-toggle", "");
  });
  const auto waited = http(port, "GET", "/events");
  const auto ms = since(asked);
  emitter.join();
  EXPECT_EQ(Json::parse(waited.body), Json::parse(R"([{"event":"tray-toggle","payload":null}])"));
  EXPECT_GE(ms, 150);
  EXPECT_LT(ms, 900);
}

TEST_F(HarnessServe, StaticFilesStayInsideTheirFolder) {
  auto index = http(port, "GET", "/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.content_type, "text/html; charset=utf-8");
  EXPECT_EQ(index.body, "<!doctype html><title>brevlin</title>");
  auto script = http(port, "GET", "/assets/app.js?v=1");
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(script.body, "console.log(1)");
  for (const char* path : {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt", "/missing.css"}) {
    auto reply = http(port, "GET", path);
    EXPECT_EQ(reply.status, 404) << path;
    EXPECT_EQ(reply.body.find("outside"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace brevlin
