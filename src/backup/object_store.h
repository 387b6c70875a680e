#pragma once
// Where an object-store request goes: the endpoint chosen by the account field (a Cloudflare
// R2 account id or an Amazon S3 region), after the field, the bucket and the key have been
// checked, since all three end up in a host name or a request path unescaped.
#include <string>

#include "base/result.h"

namespace brevlin::backup {

struct ObjectStoreEndpoint {
  std::string base_url;  // "https://<host>"
  std::string host;      // the `host` header
  std::string region;    // signing region
};

// True for exactly 32 hexadecimal digits in either case.
bool is_r2_account_id(const std::string& account);

// R2: https://<account>.r2.cloudflarestorage.com, region "auto"; otherwise
// https://s3.<region>.amazonaws.com with the field as the region. Errors name the field:
// a region must be lower-case letters, digits and hyphens; a bucket must follow S3's bucket
// naming rules; a key must be made of unreserved characters and slashes.
Result<ObjectStoreEndpoint> resolve_endpoint(const std::string& account, const std::string& bucket,
                                             const std::string& key);

// The Access Key ID goes into a header: refused when it holds blanks or control characters.
Status check_key_id(const std::string& key_id);

}  // namespace brevlin::backup
