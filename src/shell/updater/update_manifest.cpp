#include "shell/updater/update_manifest.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "store/json.h"

namespace brevlin::shell {
namespace {

struct Version {
  std::array<unsigned long, 3> numbers{};
  std::string pre;  // empty for a release
};

std::optional<Version> parse_version(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  Version v;
  const auto dash = text.find_first_of("-+");
  std::string_view core = text.substr(0, dash);
  if (dash != std::string_view::npos && text[dash] == '-') {
    v.pre = std::string(text.substr(dash + 1, text.find('+', dash) - dash - 1));
    if (v.pre.empty()) return std::nullopt;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    const auto dot = core.find('.');
    const std::string_view part = core.substr(0, dot);
    if (part.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v.numbers[i]);
    if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    if (i < 2 && dot == std::string_view::npos) return std::nullopt;
    core = dot == std::string_view::npos ? std::string_view() : core.substr(dot + 1);
  }
  if (!core.empty()) return std::nullopt;
  return v;
}

bool all_digits(std::string_view field) {
  return !field.empty() && field.find_first_not_of("0123456789") == std::string_view::npos;
}

// Pre-release order, field by field between the dots: numbers by value ("rc.10" after
// "rc.9"), a number before a word, and more fields after fewer when the rest is equal.
int compare_pre_releases(std::string_view a, std::string_view b) {
  while (true) {
    const auto a_dot = a.find('.');
    const auto b_dot = b.find('.');
    const std::string_view fa = a.substr(0, a_dot);
    const std::string_view fb = b.substr(0, b_dot);
    const bool na = all_digits(fa);
    const bool nb = all_digits(fb);
    int order = 0;
    if (na && nb) {
      const auto trim = [](std::string_view n) { return n.substr(std::min(n.find_first_not_of('0'), n.size() - 1)); };
      const std::string_view ta = trim(fa);
      const std::string_view tb = trim(fb);
      order = ta.size() != tb.size() ? (ta.size() < tb.size() ? -1 : 1) : ta.compare(tb);
    } else if (na != nb) {
      order = na ? -1 : 1;
    } else {
      order = fa.compare(fb);
    }
    if (order != 0) return order < 0 ? -1 : 1;
    if (a_dot == std::string_view::npos || b_dot == std::string_view::npos) {
      if (a_dot == b_dot) return 0;
      return a_dot == std::string_view::npos ? -1 : 1;
    }
    a.remove_prefix(a_dot + 1);
    b.remove_prefix(b_dot + 1);
  }
}

}  // namespace

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  const auto va = parse_version(a);
  const auto vb = parse_version(b);
  if (!va || !vb) return std::nullopt;
  for (std::size_t i = 0; i < 3; ++i) {
    if (va->numbers[i] != vb->numbers[i]) return va->numbers[i] < vb->numbers[i] ? -1 : 1;
  }
  // A pre-release comes before its release.
  if (va->pre.empty() != vb->pre.empty()) return va->pre.empty() ? 1 : -1;
  return va->pre.empty() ? 0 : compare_pre_releases(va->pre, vb->pre);
}

Result<UpdateManifest> parse_update_manifest(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return fail("invalid update manifest: " + parsed.error());
  const Json& json = *parsed;
  if (!json.is_object()) return fail("invalid update manifest: not a JSON object");
  UpdateManifest manifest;
  const auto text_field = [&json](const char* key, std::string& out, bool required) -> Status {
    if (!json.contains(key)) {
      if (required) return fail(std::string("invalid update manifest: missing \"") + key + "\"");
      return {};
    }
    if (!json[key].is_string()) return fail(std::string("invalid update manifest: \"") + key + "\" is not a string");
    out = json[key].get<std::string>();
    return {};
  };
  for (const auto& status : {text_field("version", manifest.version, true), text_field("url", manifest.url, true),
                             text_field("signature", manifest.signature, false), text_field("notes", manifest.notes, false),
                             text_field("pub_date", manifest.pub_date, false)}) {
    if (!status) return fail(status.error());
  }
  if (!compare_versions(manifest.version, "0.0.0")) {
    return fail("invalid update manifest: \"" + manifest.version + "\" is not a version");
  }
  if (manifest.url.rfind("https://", 0) != 0) return fail("invalid update manifest: the package URL is not HTTPS");
  return manifest;
}

}  // namespace brevlin::shell
