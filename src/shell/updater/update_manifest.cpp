#include "shell/updater/update_manifest.h"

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
  return va->pre == vb->pre ? 0 : (va->pre < vb->pre ? -1 : 1);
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
