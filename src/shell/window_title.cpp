#include "shell/window_title.h"

#include <algorithm>
#include <cctype>

namespace brevlin::shell {
namespace {

constexpr std::string_view kPagePlaceholder = "brevlin";
constexpr std::string_view kProbeMounted = "OK:";

bool is_probe_mounted(std::string_view title) {
  if (!title.starts_with(kProbeMounted)) return false;
  const auto count = title.substr(kProbeMounted.size());
  return !count.empty() && std::all_of(count.begin(), count.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string window_title_for(std::string_view page_title, std::string_view own_title) {
  if (page_title.empty() || page_title == kPagePlaceholder || is_probe_mounted(page_title)) {
    return std::string(own_title);
  }
  return std::string(page_title);
}

}  // namespace brevlin::shell
