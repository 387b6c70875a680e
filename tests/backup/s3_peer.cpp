#include "s3_peer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace brevlin::testing {
namespace {

const std::string kScript = BREVLIN_S3_PEER_SCRIPT;

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Quotes one argument for /bin/sh.
std::string sh(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

S3Peer::S3Peer(std::string key_id, std::string secret) {
  char folder[] = "/tmp/brevlin-s3-peer-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp");
  dir_ = folder;
  const std::string cert = (dir_ / "cert.pem").string();
  const std::string key = (dir_ / "key.pem").string();
  const std::string make_cert = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                                "subjectAltName=IP:127.0.0.1 -keyout " + sh(key) + " -out " + sh(cert) +
                                " >/dev/null 2>&1";
  if (std::system(make_cert.c_str()) != 0) throw std::runtime_error("openssl req failed");
  std::filesystem::create_directories(dir_ / "store");
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const std::string store = (dir_ / "store").string();
    execl("/usr/bin/python3", "python3", kScript.c_str(), "serve", cert.c_str(), key.c_str(), store.c_str(),
          key_id.c_str(), secret.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* first = fdopen(out[0], "r");
  char line[64] = "";
  if (first == nullptr || fgets(line, sizeof line, first) == nullptr || std::sscanf(line, "port %d", &port_) != 1) {
    if (first != nullptr) fclose(first);
    throw std::runtime_error("the S3 peer did not start");
  }
  fclose(first);
}

S3Peer::~S3Peer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

backup::PutOptions S3Peer::options() const {
  backup::PutOptions options;
  options.endpoint_override = "https://127.0.0.1:" + std::to_string(port_);
  options.ca_file = (dir_ / "cert.pem").string();
  return options;
}

std::string S3Peer::stored(const std::string& bucket, const std::string& key) const {
  return read_all(dir_ / "store" / bucket / key);
}

bool S3Peer::has(const std::string& bucket, const std::string& key) const {
  return std::filesystem::exists(dir_ / "store" / bucket / key);
}

std::string S3Peer::log() const { return read_all(dir_ / "store" / "log"); }

std::string botocore_authorization(const std::string& host, const std::string& region, const std::string& bucket,
                                   const std::string& key, const std::string& key_id, const std::string& secret,
                                   const std::string& payload_hash, const std::string& amz_date) {
  std::string command = "/usr/bin/python3 " + sh(kScript) + " sign";
  for (const auto& arg : {host, region, bucket, key, key_id, secret, payload_hash, amz_date}) command += " " + sh(arg);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  pclose(pipe);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace brevlin::testing
