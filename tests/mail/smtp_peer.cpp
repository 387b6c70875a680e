#include "mail/smtp_peer.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace brevlin::testing {
namespace {

int run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void make_certificate(const std::filesystem::path& dir) {
  const int rc = run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", (dir / "key.pem").string(), "-out", (dir / "cert.pem").string(), "-days", "2",
                      "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
  if (rc != 0) throw std::runtime_error("openssl could not make the test certificate");
}

SmtpPeer::SmtpPeer(const std::filesystem::path& dir, const PeerOptions& options) : out_(dir / "received.jsonl") {
  std::filesystem::remove(out_);
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(BREVLIN_SOURCE_DIR) + "/tests/mail/smtp_peer.py",
                                   "--mode", options.mode, "--cert", (dir / "cert.pem").string(),
                                   "--key", (dir / "key.pem").string(), "--out", out_.string()};
  if (!options.user.empty()) argv.insert(argv.end(), {"--user", options.user, "--password", options.password});
  if (!options.only_mechanism.empty()) argv.insert(argv.end(), {"--only-mechanism", options.only_mechanism});
  if (!options.refuse_rcpt.empty()) argv.insert(argv.end(), {"--refuse-rcpt", options.refuse_rcpt});
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    throw std::runtime_error("could not start the SMTP peer");
  }
  pid_ = pid;
  // The first line is "PORT <n>" once the server listens; EOF means it died on start.
  FILE* from_peer = fdopen(pipe_fds[0], "r");
  unsigned port = 0;
  const int read = std::fscanf(from_peer, "PORT %u", &port);
  std::fclose(from_peer);
  if (read != 1) throw std::runtime_error("the SMTP peer did not start (is python3-aiosmtpd installed?)");
  port_ = static_cast<std::uint16_t>(port);
}

SmtpPeer::~SmtpPeer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<Json> SmtpPeer::messages() const {
  std::vector<Json> out;
  std::ifstream in(out_);
  std::string line;
  while (std::getline(in, line)) out.push_back(Json::parse(line));
  return out;
}

}  // namespace brevlin::testing
