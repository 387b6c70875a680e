#pragma once
// A deliberately small HTTP/1.1 server on 127.0.0.1 for the test harness: one request per
// connection, each connection read on its own short-lived thread, "Connection: close" replies.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace brevlin::harness {

struct HttpRequest {
  std::string method;
  std::string path;  // percent-decoded, without the query
  std::string body;
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Called on a connection thread; must be safe to call from several at once.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpServer {
 public:
  HttpServer(HttpServer&& other) noexcept;
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer();

  // Binds 127.0.0.1:port (0 picks a free port) and listens.
  static Result<HttpServer> bind(int port);
  int port() const { return port_; }
  // Accepts connections forever, each served on a detached thread.
  [[noreturn]] void serve(HttpHandler handler);

 private:
  HttpServer(int fd, int port) : fd_(fd), port_(port) {}
  int fd_;
  int port_;
};

// Decodes %XX escapes; nothing when an escape is malformed or decodes to NUL.
bool percent_decode(const std::string& in, std::string& out);

}  // namespace brevlin::harness
