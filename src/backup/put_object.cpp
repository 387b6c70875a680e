#include "backup/put_object.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

#include "backup/object_store.h"
#include "backup/sigv4.h"

namespace brevlin::backup {
namespace {

struct Upload {
  std::string_view body;
  std::size_t sent = 0;
  std::string response;
  const std::stop_token* stop;
};

std::size_t read_body(char* out, std::size_t size, std::size_t count, void* data) {
  auto* upload = static_cast<Upload*>(data);
  const std::size_t n = std::min(size * count, upload->body.size() - upload->sent);
  std::memcpy(out, upload->body.data() + upload->sent, n);
  upload->sent += n;
  return n;
}

std::size_t keep_response(char* in, std::size_t size, std::size_t count, void* data) {
  auto* upload = static_cast<Upload*>(data);
  // An error body is shown to the user; a few kilobytes say all an object store says.
  const std::size_t n = size * count;
  if (upload->response.size() < 64 * 1024) upload->response.append(in, std::min(n, 64 * 1024 - upload->response.size()));
  return n;
}

int check_stop(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Upload*>(data)->stop->stop_requested() ? 1 : 0;
}

// Host and port of a base address "https://host[:port]".
std::string host_of(const std::string& base_url) {
  std::string rest = base_url.substr(base_url.find("://") == std::string::npos ? 0 : base_url.find("://") + 3);
  return rest.substr(0, rest.find('/'));
}

std::string valid_utf8_or_empty(const std::string& text) {
  // The reply is shown as text; a body that is not UTF-8 counts as unreadable.
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return "";
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return "";
    }
    i += length;
  }
  return text;
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

const char* reason_phrase(long status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

Status put_object(const std::string& bucket, const std::string& account, const std::string& key_id,
                  const std::string& secret, const std::string& key, std::string_view body, const PutOptions& options) {
  auto endpoint = resolve_endpoint(account, bucket, key);
  if (!endpoint) return fail(endpoint.error());
  if (auto id = check_key_id(key_id); !id) return fail(id.error());
  if (!options.endpoint_override.empty()) {
    endpoint->base_url = options.endpoint_override;
    endpoint->host = host_of(options.endpoint_override);
  }
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  const std::string payload_hash = sha256_hex(body);
  const SignedHeaders signed_put = sign_put({endpoint->host, endpoint->region, bucket, key, key_id, secret,
                                             payload_hash, std::chrono::system_clock::now()});
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return fail("cannot start the HTTP client");
  curl_slist* raw_headers = nullptr;
  for (const std::string& line :
       {"host: " + endpoint->host, "x-amz-date: " + signed_put.amz_date, "x-amz-content-sha256: " + payload_hash,
        "Authorization: " + signed_put.authorization, std::string("Content-Type: application/octet-stream"),
        std::string("Expect:")}) {
    raw_headers = curl_slist_append(raw_headers, line.c_str());
  }
  std::unique_ptr<curl_slist, ListDeleter> headers(raw_headers);
  const std::string url = endpoint->base_url + "/" + bucket + "/" + key;
  Upload upload{body, 0, {}, &options.stop};
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_body);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_response);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &upload);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, check_stop);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &upload);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  if (!options.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str());
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    std::string text = curl_easy_strerror(rc);
    if (error[0] != '\0') text += ": " + std::string(error);
    return fail(text);
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 200 && status <= 299) return {};
  std::string code = std::to_string(status);
  if (*reason_phrase(status) != '\0') code += std::string(" ") + reason_phrase(status);
  return fail("R2 PUT " + code + ": " + valid_utf8_or_empty(upload.response));
}

}  // namespace brevlin::backup
