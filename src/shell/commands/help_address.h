#pragma once
// Where a help page lives: the help base address followed by "/help/<topic>".
#include <optional>
#include <string>
#include <string_view>

namespace brevlin {

// Keeps only ASCII letters, digits and "-", in order; nothing when nothing is left.
std::optional<std::string> clean_help_topic(std::string_view topic);

// `base` (no trailing slash) + "/help/" + the cleaned topic; the pages installed with the
// program (a file: base) are HTML files and carry ".html".
std::string help_page_address(const std::string& base, const std::string& cleaned_topic);

// The base of the pages beside the program: "file://" + the percent-encoded, absolute
// "<executable's folder>/../share/brevlin" (an installed tree, wherever its prefix lies), or
// "<executable's folder>/share/brevlin" when only that holds the pages (the build folder).
std::string installed_help_base(const std::string& executable_path);

// The build's HTTPS address when it names one, else the installed pages.
std::string help_base(std::string_view build_address, const std::string& executable_path);

}  // namespace brevlin
