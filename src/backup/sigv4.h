#pragma once
// AWS Signature Version 4 for one S3 PUT: the pure part of the object-store upload, with no
// network and no clock (the caller passes the time), so fixed inputs give fixed signatures.
#include <chrono>
#include <string>
#include <string_view>

namespace brevlin::backup {

// SHA-256 of `bytes` as 64 lower-case hexadecimal characters.
std::string sha256_hex(std::string_view bytes);

struct SigningInput {
  std::string host;        // the `host` header as sent
  std::string region;      // signing region ("auto" for R2)
  std::string bucket;      // checked by the caller: goes into the path unescaped
  std::string key;         // object key, checked likewise
  std::string key_id;
  std::string secret;
  std::string payload_hash;  // sha256_hex of the body
  std::chrono::system_clock::time_point when;
};

struct SignedHeaders {
  std::string amz_date;       // "%Y%m%dT%H%M%SZ" of `when` in UTC
  std::string authorization;  // the whole Authorization header value
  std::string canonical_request;
  std::string string_to_sign;
};

// Any thread; pure. The date stamp and the request time come from one reading of `when`.
SignedHeaders sign_put(const SigningInput& input);

}  // namespace brevlin::backup
