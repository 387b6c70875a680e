#pragma once
// A real SMTP server for one test: tests/mail/smtp_peer.py (aiosmtpd) on 127.0.0.1, with a
// self-signed certificate for "localhost" made for the test.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/json.h"

namespace brevlin::testing {

struct PeerOptions {
  std::string mode;  // "starttls", "ssl" or "plain"
  std::string user;  // empty: the server offers no login
  std::string password;
  std::string only_mechanism;  // "LOGIN" or "PLAIN"; empty: both
  std::string refuse_rcpt;
};

// Makes cert.pem and key.pem in `dir` (EC P-256, CN and subjectAltName "localhost").
void make_certificate(const std::filesystem::path& dir);

class SmtpPeer {
 public:
  // `dir` holds cert.pem and key.pem; the received messages go to a file there.
  SmtpPeer(const std::filesystem::path& dir, const PeerOptions& options);
  ~SmtpPeer();
  SmtpPeer(const SmtpPeer&) = delete;
  SmtpPeer& operator=(const SmtpPeer&) = delete;

  std::uint16_t port() const { return port_; }
  // Every message received so far, one JSON object each (see smtp_peer.py).
  std::vector<Json> messages() const;

 private:
  std::filesystem::path out_;
  int pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace brevlin::testing
