// Loads the capture server with many concurrent loopback clients for a bounded time: first
// GET /ping, then POST /cli/log while whole-collection saves (save_db through the dispatcher,
// carrying a data set that lacks the logged rows) run beside it. Prints requests per second
// and latency percentiles of both, their ratio, and checks that every acknowledged log is
// stored after the last save.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_server.h"
#include "shell/dispatch/dispatch.h"
#include "store/db.h"
#include "store/meta.h"

namespace {

using Clock = std::chrono::steady_clock;
using brevlin::Json;

constexpr int kClients = 32;
constexpr auto kPhase = std::chrono::seconds(3);

struct Outcome {
  bool ok = false;
  double ms = 0;
};

// One request on a fresh connection, as the companion and the UI's poll make them.
Outcome request(std::uint16_t port, const std::string& text) {
  const auto start = Clock::now();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size())) {
    char chunk[4096];
    for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) reply.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return {reply.rfind("HTTP/1.1 200 OK\r\n", 0) == 0,
          std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

struct PhaseResult {
  std::size_t ok = 0;
  std::size_t failed = 0;
  double seconds = 0;
  std::vector<double> latencies;
  double rps() const { return static_cast<double>(ok) / seconds; }
  double percentile(double p) const {
    if (latencies.empty()) return 0;
    return latencies[std::min(latencies.size() - 1,
                              static_cast<std::size_t>(p * static_cast<double>(latencies.size())))];
  }
};

PhaseResult run_phase(std::uint16_t port, const std::string& text) {
  PhaseResult result;
  std::mutex mutex;
  const auto start = Clock::now();
  const auto end = start + kPhase;
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      std::vector<double> mine;
      std::size_t ok = 0, failed = 0;
      while (Clock::now() < end) {
        const Outcome outcome = request(port, text);
        if (outcome.ok) {
          ++ok;
          mine.push_back(outcome.ms);
        } else {
          ++failed;
        }
      }
      std::lock_guard lock(mutex);
      result.ok += ok;
      result.failed += failed;
      result.latencies.insert(result.latencies.end(), mine.begin(), mine.end());
    });
  }
  for (auto& client : clients) client.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(result.latencies.begin(), result.latencies.end());
  return result;
}

void print(const char* name, const PhaseResult& r) {
  std::printf("%-10s %8.0f req/s  ok %zu  failed %zu  latency ms p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", name,
              r.rps(), r.ok, r.failed, r.percentile(0.5), r.percentile(0.9), r.percentile(0.99),
              r.latencies.empty() ? 0 : r.latencies.back());
}

std::string http_post(std::uint16_t port, const std::string& path, const std::string& body) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The UI's side: a data set of its own records, saved again and again while logs arrive.
Json ui_data_set() {
  Json entries = Json::array();
  for (int i = 0; i < 500; ++i) {
    entries.push_back(
        {{"id", "e" + std::to_string(i)}, {"projectId", "p1"}, {"startedAt", i * 1000}, {"endedAt", i * 1000 + 600}});
  }
  return {{"clients", {{{"id", "c1"}, {"name", "Mine"}}}},
          {"projects", {{{"id", "p1"}, {"name", "Bench"}, {"clientId", "c1"}}}},
          {"entries", entries},
          {"settings", {{"businessName", "Bench"}}}};
}

std::size_t stored_cli_entries(const std::string& db_path) {
  auto db = brevlin::open_db(db_path);
  auto stmt = db->prepare("SELECT count(*) FROM items WHERE collection='entries' AND id LIKE 'cli%'");
  return stmt->step().value() ? static_cast<std::size_t>(stmt->integer(0)) : 0;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  std::string home = (fs::temp_directory_path() / "brevlin-bench-capture-XXXXXX").string();
  if (::mkdtemp(home.data()) == nullptr) return 1;
  ::setenv("HOME", home.c_str(), 1);
  const std::string db_path = home + "/Documents/brevlin/timesheet.db";

  std::string token;
  {
    auto db = brevlin::open_db(db_path);
    if (!db) return 1;
    token = brevlin::capture_token(*db);
  }
  auto server = brevlin::capture::CaptureServer::start({db_path, 0, {}});
  if (!server) {
    std::fprintf(stderr, "%s\n", server.error().c_str());
    return 1;
  }
  const std::uint16_t port = (*server)->port();

  const PhaseResult ping =
      run_phase(port, "GET /ping HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");

  brevlin::DbPath path(db_path);
  brevlin::CommandContext context;
  context.db_path = &path;
  const std::string saved_text = brevlin::to_json_text(ui_data_set());
  std::atomic<bool> logging{true};
  std::atomic<std::size_t> saves{0}, failed_saves{0};
  std::thread saver([&] {
    while (logging) {
      brevlin::dispatch_command(brevlin::command_table(), context, {"save_db", {{"data", saved_text}}, false},
                                [&](brevlin::InvokeReply reply) { ++(reply.ok ? saves : failed_saves); });
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const PhaseResult log =
      run_phase(port, http_post(port, "/cli/log",
                                 brevlin::to_json_text({{"token", token}, {"projectName", "Bench"}, {"hours", 0.5}})));
  logging = false;
  saver.join();
  // One more save after the last log, as the UI's next change would make.
  brevlin::dispatch_command(brevlin::command_table(), context, {"save_db", {{"data", saved_text}}, false},
                            [&](brevlin::InvokeReply reply) { ++(reply.ok ? saves : failed_saves); });

  std::printf("capture server, %d concurrent clients, %lld s per phase\n", kClients,
              static_cast<long long>(kPhase.count()));
  print("/ping", ping);
  print("/cli/log", log);
  std::printf("saves beside /cli/log: %zu ok, %zu failed\n", saves.load(), failed_saves.load());
  std::printf("ratio /cli/log to /ping throughput: %.3f\n", log.rps() / ping.rps());
  const std::size_t stored = stored_cli_entries(db_path);
  std::printf("acknowledged logs %zu, stored after the last save %zu: %s\n", log.ok, stored,
              stored == log.ok ? "none lost" : "LOST ENTRIES");
  fs::remove_all(home);
  return stored == log.ok ? 0 : 1;
}
