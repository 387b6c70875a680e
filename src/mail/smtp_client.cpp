#include "mail/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace brevlin::mail {
namespace {

constexpr long kTimeLimitSeconds = 60;

struct Upload {
  const std::string* message;
  std::size_t sent = 0;
};

std::size_t read_message(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t n = std::min(size * count, upload->message->size() - upload->sent);
  std::memcpy(buffer, upload->message->data() + upload->sent, n);
  upload->sent += n;
  return n;
}

// Keeps the server's latest reply line, so a refusal can say what the server said. Only
// lines the server sent are kept; what the client sent (the login among it) never is.
struct ServerReply {
  std::string last_line;
};

int watch_server(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::replace_if(line.begin(), line.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, ' ');
  static_cast<ServerReply*>(user)->last_line = line.substr(0, 200);
  return 0;
}

int check_stop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

bool is_tls_setup_error(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED: return true;
    default: return false;
  }
}

std::string url_for(const SmtpDelivery& delivery) {
  const bool ipv6 = delivery.host.find(':') != std::string::npos && delivery.host.front() != '[';
  const std::string host = ipv6 ? "[" + delivery.host + "]" : delivery.host;
  const char* scheme = delivery.security == SmtpSecurity::ImplicitTls ? "smtps://" : "smtp://";
  return scheme + host + ":" + std::to_string(delivery.port);
}

struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

std::optional<SmtpFailure> deliver(const SmtpDelivery& delivery, const SmtpTrust& trust, std::stop_token stop) {
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) return SmtpFailure{false, "the SMTP client could not start"};
  CURL* handle = curl.get();
  const std::string url = url_for(delivery);
  const std::string from = "<" + delivery.envelope_from + ">";
  const std::string to = "<" + delivery.envelope_to + ">";
  std::unique_ptr<curl_slist, ListCleanup> recipients(curl_slist_append(nullptr, to.c_str()));
  Upload upload{&delivery.message};
  ServerReply reply;
  char error[CURL_ERROR_SIZE] = {0};

  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // The settings name the server; no proxy from the environment stands between.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeLimitSeconds);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(handle, CURLOPT_USE_SSL,
                   delivery.security == SmtpSecurity::StartTls ? static_cast<long>(CURLUSESSL_ALL)
                                                               : static_cast<long>(CURLUSESSL_NONE));
  curl_easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!trust.ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, trust.ca_file.c_str());
  if (!delivery.user.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, delivery.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, delivery.pass.c_str());
    curl_easy_setopt(handle, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN;AUTH=LOGIN");
  }
  curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(handle, CURLOPT_READFUNCTION, read_message);
  curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
  curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(delivery.message.size()));
  curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, watch_server);
  curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &reply);
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, check_stop);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &stop);

  const CURLcode code = curl_easy_perform(handle);
  if (code == CURLE_OK) return std::nullopt;
  std::string text = error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(code));
  const char status = reply.last_line.empty() ? '\0' : reply.last_line.front();
  if (status == '4' || status == '5') text += " (server: " + reply.last_line + ")";
  return SmtpFailure{is_tls_setup_error(code), text};
}

}  // namespace brevlin::mail
