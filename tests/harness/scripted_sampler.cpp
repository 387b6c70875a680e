#include "scripted_sampler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "capture/timeline_sampler.h"
#include "platform/frontmost.h"

namespace brevlin::harness {
namespace {

class ScriptedFrontmost : public platform::FrontmostReader {
 public:
  explicit ScriptedFrontmost(std::string path) : path_(std::move(path)) {}

  // Sampler thread only.
  std::optional<platform::FrontWindow> read() override {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) lines.push_back(line);
    }
    if (lines.empty()) return std::nullopt;
    const std::string& line = lines[std::min(next_, lines.size() - 1)];
    ++next_;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) return platform::FrontWindow{line, line};
    return platform::FrontWindow{line.substr(0, tab), line.substr(tab + 1)};
  }

 private:
  std::string path_;
  std::size_t next_ = 0;
};

}  // namespace

void spawn_scripted_sampler(std::string db_path, SamplerScript script) {
  auto clock = std::make_shared<std::atomic<std::int64_t>>(script.start_ms);
  auto sampler = std::make_unique<capture::TimelineSampler>(
      std::move(db_path), std::make_unique<ScriptedFrontmost>(script.path), [clock] { return clock->load(); },
      [clock](std::chrono::seconds pause) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        clock->fetch_add(std::chrono::duration_cast<std::chrono::milliseconds>(pause).count());
        return true;  // the harness samples until it is killed
      });
  std::thread([sampler = std::move(sampler)] { sampler->run(); }).detach();
}

}  // namespace brevlin::harness
