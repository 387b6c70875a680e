#pragma once
// Where WebKit loads the page channel's module from (see page_channel.h). The module is
// embedded in the program and written out at start, so a program the updater replaced never
// meets a module of another version.
#include <string>
#include <string_view>

#include "base/result.h"

namespace brevlin::shell {

// The module's file name inside its folder.
inline constexpr const char* kPageChannelModuleFile = "libbrevlin-page-channel.so";

// The error for a folder that others could change: WebKit runs every module in it in the
// page's process.
inline constexpr const char* kUnsafeExtensionFolder =
    "the web extension folder is not a folder of this user's alone";

// Any thread. Makes `folder` (0700, with any missing parents) when it is missing, refuses one
// that is not a folder owned by this user and closed to others' writes, or is a link
// (kUnsafeExtensionFolder), and writes `module` there as kPageChannelModuleFile unless the file
// already holds exactly those bytes. Other errors: the system's text.
Status install_web_extension(const std::string& folder, std::string_view module);

}  // namespace brevlin::shell
