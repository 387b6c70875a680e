#pragma once
// Checks a minisign signature (Ed25519) of a downloaded package against a public key: both
// the "ED" form (the signature covers the BLAKE2b-512 digest of the file) and the legacy
// "Ed" form (it covers the file itself), the key id, and the trusted comment's global
// signature.
#include <string>
#include <string_view>

#include "base/result.h"

namespace brevlin::shell {

// `pubkey_b64`: Base64 of the two-line public-key file; `signature_b64`: Base64 of the
// four-line signature file. Any thread.
Status verify_minisign(std::string_view data, std::string_view pubkey_b64, std::string_view signature_b64);

}  // namespace brevlin::shell
