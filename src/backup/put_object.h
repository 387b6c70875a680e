#pragma once
// One signed PUT of an object to Cloudflare R2 or Amazon S3 over HTTPS (libcurl).
#include <stop_token>
#include <string>
#include <string_view>

#include "base/result.h"

namespace brevlin::backup {

// Knobs for the code, never filled from settings: the program always passes the defaults.
struct PutOptions {
  // Tests only: base address ("https://127.0.0.1:<port>") that replaces the endpoint the
  // account field selects; the signing region still follows the account field.
  std::string endpoint_override;
  // Tests only: a PEM bundle trusted instead of the system's roots.
  std::string ca_file;
  // Requested when the program quits: the transfer is abandoned at once.
  std::stop_token stop;
};

// Any thread. Checks the account field, bucket and key first (errors name the field), then
// sends the PUT with a total limit of 30 s, one attempt. Errors: "R2 PUT <code> <reason>:
// <body>" for a status outside 200-299, otherwise the HTTP client's text.
Status put_object(const std::string& bucket, const std::string& account, const std::string& key_id,
                  const std::string& secret, const std::string& key, std::string_view body,
                  const PutOptions& options = {});

// "Forbidden" for 403 and so on; "" for a code without a standard phrase.
const char* reason_phrase(long status);

}  // namespace brevlin::backup
