#pragma once
// What the content security policy needs from the built page: the text of every inline
// <script> (those without a src attribute) and the policy's hash-source form of a script.
#include <string>
#include <string_view>
#include <vector>

namespace brevlin::shell {

// The exact text between <script ...> and </script> of each script element without a src
// attribute, in document order. Tag and attribute names match case-insensitively.
std::vector<std::string> inline_scripts(std::string_view html);

// "'sha256-<Base64 of the SHA-256 digest of text>'", the form a policy lists.
std::string csp_script_hash(std::string_view text);

// Plain Base64 (with padding) and its inverse; decoding fails (empty result, ok=false) on
// characters outside the alphabet.
std::string base64_encode(std::string_view bytes);
bool base64_decode(std::string_view text, std::string& out);

}  // namespace brevlin::shell
