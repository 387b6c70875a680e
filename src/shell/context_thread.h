#pragma once
// Builds the generated context on a thread of its own with an 8 MiB stack, named
// "app-context", and waits for it. The fatal ends of start-up live here: a thread that
// cannot start, or that delivers no context, ends the process with exit status 101.
#include <functional>

#include "shell/app_context.h"

namespace brevlin::shell {

inline constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

using ContextBuilder = std::function<AppContext(AssetRecord)>;

// Main thread. Returns the context whole, or does not return.
AppContext build_context_on_own_thread(AssetRecord record, const ContextBuilder& build = build_app_context);

}  // namespace brevlin::shell
