#include "backup/sigv4.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <ctime>

namespace brevlin::backup {
namespace {

std::string hex_lower_digest(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

std::string hmac_sha256(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &size);
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string utc_format(std::chrono::system_clock::time_point when, const char* format) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::floor<std::chrono::seconds>(when));
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  const std::size_t size = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, size);
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return hex_lower_digest(digest, sizeof digest);
}

SignedHeaders sign_put(const SigningInput& in) {
  SignedHeaders out;
  out.amz_date = utc_format(in.when, "%Y%m%dT%H%M%SZ");
  const std::string date_stamp = out.amz_date.substr(0, 8);  // the same reading, so the same day
  const std::string signed_headers = "host;x-amz-content-sha256;x-amz-date";
  const std::string canonical_headers =
      "host:" + in.host + "\nx-amz-content-sha256:" + in.payload_hash + "\nx-amz-date:" + out.amz_date + "\n";
  out.canonical_request = "PUT\n/" + in.bucket + "/" + in.key + "\n\n" + canonical_headers + "\n" + signed_headers +
                          "\n" + in.payload_hash;
  const std::string scope = date_stamp + "/" + in.region + "/s3/aws4_request";
  out.string_to_sign = "AWS4-HMAC-SHA256\n" + out.amz_date + "\n" + scope + "\n" + sha256_hex(out.canonical_request);
  std::string key = hmac_sha256("AWS4" + in.secret, date_stamp);
  key = hmac_sha256(key, in.region);
  key = hmac_sha256(key, "s3");
  key = hmac_sha256(key, "aws4_request");
  const std::string mac = hmac_sha256(key, out.string_to_sign);
  const std::string signature =
      hex_lower_digest(reinterpret_cast<const unsigned char*>(mac.data()), mac.size());
  out.authorization = "AWS4-HMAC-SHA256 Credential=" + in.key_id + "/" + scope + ", SignedHeaders=" + signed_headers +
                      ", Signature=" + signature;
  return out;
}

}  // namespace brevlin::backup
