#pragma once
// Timing and failure helpers the benchmarks share.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace brevlin::bench {

constexpr int kRepetitions = 5;

// Milliseconds from `start` until now, for a step timed once.
inline double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Median of kRepetitions runs of `work`, in milliseconds; `prepare` runs before each and is not
// timed. The median of a few runs inside one run of the benchmark compares like with like.
inline double median_ms(const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < kRepetitions; ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(ms_since(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Ends the benchmark with `what` when a step it measures did not do its job.
inline void must(bool ok, const std::string& what) {
  if (!ok) {
    std::cerr << "benchmark failed: " << what << "\n";
    std::exit(1);
  }
}

}  // namespace brevlin::bench
