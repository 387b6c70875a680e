#pragma once
// Which title the window shows for the page's document title.
#include <string>
#include <string_view>

namespace brevlin::shell {

// The page's own title, except while the page is still coming up: before the UI sets its
// title the document holds the page shell's placeholder and then the start-up probe's "OK:n",
// which mean nothing to the user (and would hide the file's name from the taskbar), so the
// window keeps `own_title` for those and for an empty title. The probe's "ERR:…" and "BLANK"
// report a start that failed and are shown.
std::string window_title_for(std::string_view page_title, std::string_view own_title);

}  // namespace brevlin::shell
