#pragma once
// The real timeline sampler for end-to-end tests, fed by a script instead of the desktop: the
// frontmost windows come from a text file and time runs on a virtual clock, so a test sees
// minutes of blocks written into the real database within seconds.
#include <cstdint>
#include <string>

namespace brevlin::harness {

struct SamplerScript {
  // One sample per line, "<application>\t<window title>"; the last line stays in front once the
  // file is used up. The file is read again at every sample, so a test may append to it.
  std::string path;
  // Epoch milliseconds of the virtual clock before the first pause.
  std::int64_t start_ms = 0;
};

// Starts a detached thread that runs the sampler on the database at `db_path`: every pause
// advances the virtual clock by its length and sleeps 100 ms of real time.
void spawn_scripted_sampler(std::string db_path, SamplerScript script);

}  // namespace brevlin::harness
