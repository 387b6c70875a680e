#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <thread>
#include <utility>
#include <variant>

#include "platform/os_error.h"

namespace brevlin::harness {
namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 256u * 1024 * 1024;
constexpr int kReadTimeoutSecs = 30;

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    default: return "Internal Server Error";
  }
}

bool send_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void reply(int fd, const HttpResponse& response) {
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) +
                     "\r\nContent-Type: " + response.content_type +
                     "\r\nContent-Length: " + std::to_string(response.body.size());
  for (const auto& [name, value] : response.headers) head += "\r\n" + name + ": " + value;
  head += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  if (send_all(fd, head)) send_all(fd, response.body);
}

HttpResponse error_response(int status, const std::string& text) {
  return {status, "text/plain; charset=utf-8", text, {}};
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Reads one request; a response to send instead when it is malformed or too large. Every byte
// is looked at once: the blank line is searched for only in what has newly arrived, and the
// body is received straight into a buffer of its announced size.
std::variant<HttpRequest, HttpResponse> read_request(int fd) {
  std::string data;
  char chunk[16 * 1024];
  std::size_t header_end = std::string::npos;
  std::size_t searched = 0;  // bytes of `data` known to hold no blank line start
  while ((header_end = data.find("\r\n\r\n", searched)) == std::string::npos) {
    if (data.size() > kMaxHeaderBytes) return error_response(413, "headers too large");
    searched = data.size() < 3 ? 0 : data.size() - 3;  // a blank line may straddle two chunks
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return error_response(400, "incomplete request");
    data.append(chunk, static_cast<std::size_t>(n));
  }
  const std::string head = data.substr(0, header_end);

  const std::size_t line_end = head.find("\r\n");
  const std::string request_line = head.substr(0, line_end);
  const std::size_t sp1 = request_line.find(' ');
  const std::size_t sp2 = request_line.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return error_response(400, "bad request line");

  HttpRequest request;
  request.method = request_line.substr(0, sp1);
  std::string target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
  target = target.substr(0, target.find('?'));
  if (!percent_decode(target, request.path)) return error_response(400, "bad path");

  std::size_t length = 0;
  for (std::size_t at = line_end; at != std::string::npos && at < head.size();) {
    const std::size_t next = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && lower(line.substr(0, colon)) == "content-length") {
      try {
        length = std::stoul(line.substr(colon + 1));
      } catch (const std::exception&) {
        return error_response(400, "bad Content-Length");
      }
    }
    at = next;
  }
  if (length > kMaxBodyBytes) return error_response(413, "body too large");
  std::string body(length, '\0');
  std::size_t received = std::min(length, data.size() - (header_end + 4));
  data.copy(body.data(), received, header_end + 4);
  while (received < length) {
    const ssize_t n = ::recv(fd, body.data() + received, length - received, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return error_response(400, "incomplete body");
    received += static_cast<std::size_t>(n);
  }
  request.body = std::move(body);
  return request;
}

void serve_connection(int fd, const HttpHandler& handler) {
  timeval timeout{kReadTimeoutSecs, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  auto request = read_request(fd);
  if (auto* bad = std::get_if<HttpResponse>(&request)) {
    reply(fd, *bad);
  } else {
    reply(fd, handler(std::get<HttpRequest>(request)));
  }
  ::close(fd);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool percent_decode(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    const int hi = hex_value(in[i + 1]);
    const int lo = hex_value(in[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

HttpServer::HttpServer(HttpServer&& other) noexcept : fd_(std::exchange(other.fd_, -1)), port_(other.port_) {}

HttpServer::~HttpServer() {
  if (fd_ >= 0) ::close(fd_);
}

Result<HttpServer> HttpServer::bind(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(platform::os_error(errno));
  HttpServer server(fd, port);
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail(platform::os_error(errno));
  if (::listen(fd, 64) != 0) return fail(platform::os_error(errno));
  socklen_t size = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return fail(platform::os_error(errno));
  server.port_ = ntohs(address.sin_port);
  return server;
}

void HttpServer::serve(HttpHandler handler) {
  auto shared = std::make_shared<const HttpHandler>(std::move(handler));
  for (;;) {
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;  // EINTR, a connection reset before accept, descriptor limits
    std::thread([client, shared] { serve_connection(client, *shared); }).detach();
  }
}

}  // namespace brevlin::harness
