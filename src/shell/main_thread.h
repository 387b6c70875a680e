#pragma once
// Hands work from a background thread to the GTK main loop. Background threads never touch
// GTK; they post a closure, which runs on the main thread and is destroyed there.
#include <functional>

namespace brevlin::shell {

// Any thread. The closure runs once on the main thread at the loop's default priority.
void post_to_main(std::function<void()> work);

}  // namespace brevlin::shell
