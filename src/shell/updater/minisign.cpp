#include "shell/updater/minisign.h"

#include <sodium.h>

#include <vector>

#include "shell/script_hashes.h"

namespace brevlin::shell {
namespace {

constexpr std::size_t kKeyIdBytes = 8;

// The lines of a minisign file, without their line ends ("\n" or "\r\n").
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool decode_file(std::string_view b64, std::vector<std::string>& lines) {
  std::string text;
  if (!base64_decode(b64, text)) return false;
  lines = lines_of(text);
  return true;
}

}  // namespace

Status verify_minisign(std::string_view data, std::string_view pubkey_b64, std::string_view signature_b64) {
  if (sodium_init() < 0) return fail("the signature library could not start");
  std::vector<std::string> key_lines;
  std::string key;
  if (!decode_file(pubkey_b64, key_lines) || key_lines.size() < 2 || !base64_decode(key_lines[1], key) ||
      key.size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || key.compare(0, 2, "Ed") != 0) {
    return fail("the update public key is not a minisign public key");
  }
  if (signature_b64.empty()) return fail("the update package is not signed");
  std::vector<std::string> sig_lines;
  std::string sig;
  std::string global;
  const std::string trusted_prefix = "trusted comment: ";
  if (!decode_file(signature_b64, sig_lines) || sig_lines.size() < 4 || !base64_decode(sig_lines[1], sig) ||
      sig.size() != 2 + kKeyIdBytes + crypto_sign_BYTES || sig_lines[2].compare(0, trusted_prefix.size(), trusted_prefix) != 0 ||
      !base64_decode(sig_lines[3], global) || global.size() != crypto_sign_BYTES) {
    return fail("the update package's signature is not a minisign signature");
  }
  const auto* public_key = reinterpret_cast<const unsigned char*>(key.data()) + 2 + kKeyIdBytes;
  if (sig.compare(2, kKeyIdBytes, key, 2, kKeyIdBytes) != 0) {
    return fail("the update package was signed with another key");
  }
  const std::string algorithm = sig.substr(0, 2);
  const auto* signature = reinterpret_cast<const unsigned char*>(sig.data()) + 2 + kKeyIdBytes;
  int verified = -1;
  if (algorithm == "ED") {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(signature, digest, sizeof digest, public_key);
  } else if (algorithm == "Ed") {
    verified = crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                           public_key);
  } else {
    return fail("the update package's signature uses an unknown algorithm");
  }
  if (verified != 0) return fail("the update package's signature does not verify");
  // The trusted comment is signed together with the signature, so it cannot be swapped.
  std::string signed_comment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  signed_comment += sig_lines[2].substr(trusted_prefix.size());
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global.data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(),
                                  public_key) != 0) {
    return fail("the update package's trusted comment signature does not verify");
  }
  return {};
}

}  // namespace brevlin::shell
