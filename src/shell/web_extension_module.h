#pragma once
// The page channel's module for the page's process (src/shell/web_extension), as built with
// the program and embedded in it.
#include <string_view>

namespace brevlin::shell {

std::string_view page_channel_module();

}  // namespace brevlin::shell
