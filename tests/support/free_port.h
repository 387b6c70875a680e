#pragma once

namespace brevlin::testing {

// A loopback TCP port nobody listens on now, as the kernel hands out: for a test server
// that must be told its port, when tests of several builds run on one machine at once.
int free_port();

}  // namespace brevlin::testing
