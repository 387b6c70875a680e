#pragma once
// The loopback HTTPS S3 peer of s3_peer.py, started for one test: a fresh self-signed
// certificate for 127.0.0.1, the peer's stored objects under a temporary folder.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "backup/put_object.h"

namespace brevlin::testing {

class S3Peer {
 public:
  S3Peer(std::string key_id, std::string secret);
  ~S3Peer();
  S3Peer(const S3Peer&) = delete;
  S3Peer& operator=(const S3Peer&) = delete;

  // Options that send put_object here and trust the peer's certificate.
  backup::PutOptions options() const;
  // What a good PUT stored, or nothing when none arrived.
  std::string stored(const std::string& bucket, const std::string& key) const;
  bool has(const std::string& bucket, const std::string& key) const;
  // One line per accepted PUT: "<bucket>/<key> <size> <content type>".
  std::string log() const;

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// Runs botocore for fixed inputs and returns its Authorization header.
std::string botocore_authorization(const std::string& host, const std::string& region, const std::string& bucket,
                                   const std::string& key, const std::string& key_id, const std::string& secret,
                                   const std::string& payload_hash, const std::string& amz_date);

}  // namespace brevlin::testing
