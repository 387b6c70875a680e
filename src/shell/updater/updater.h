#pragma once
// Checks the update endpoint for a newer version, downloads the package it names, verifies
// its signature and replaces the running executable with it. The blocking calls run on a
// worker thread; the shell posts their results back to the main thread.
#include <mutex>
#include <optional>
#include <string>

#include "shell/updater/update_manifest.h"
#include "store/json.h"
#include "base/result.h"

namespace brevlin::shell {

struct UpdaterSettings {
  std::string endpoint;        // HTTPS URL of the manifest
  std::string pubkey;          // Base64 of the minisign public-key file
  std::string current_version;
  std::string install_target;  // the executable to replace
  std::string ca_bundle;       // PEM file of trusted roots; empty: the system's
};

// The running executable's path, resolved once at start-up (after an update /proc/self/exe
// names the replaced, deleted file).
std::string running_executable_path();

class Updater {
 public:
  explicit Updater(UpdaterSettings settings);

  // Any thread; blocks on the network. Nothing when no newer version is offered; the
  // offered manifest is kept for download_and_install.
  Result<std::optional<UpdateManifest>> check();

  // Any thread; blocks. Installs the version that the last check offered.
  Status download_and_install(const std::string& version);

  // The page's view of an offered update: {version, notes, pub_date}.
  static Json describe(const UpdateManifest& manifest);

 private:
  Result<std::string> fetch(const std::string& url, long timeout_seconds, std::size_t max_bytes) const;

  const UpdaterSettings settings_;
  std::mutex mutex_;
  std::optional<UpdateManifest> offered_;  // guarded by mutex_
};

}  // namespace brevlin::shell
