#include "shell/updater/updater.h"

#include <curl/curl.h>
#include <unistd.h>

#include <climits>

#include "platform/atomic_file.h"
#include "shell/updater/minisign.h"

namespace brevlin::shell {
namespace {

struct Download {
  std::string body;
  std::size_t max_bytes;
  bool too_large = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const std::size_t n = size * count;
  if (download->body.size() + n > download->max_bytes) {
    download->too_large = true;
    return 0;
  }
  download->body.append(data, n);
  return n;
}

}  // namespace

std::string running_executable_path() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

Updater::Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}

Json Updater::describe(const UpdateManifest& manifest) {
  return Json{{"version", manifest.version}, {"notes", manifest.notes}, {"pub_date", manifest.pub_date}};
}

Result<std::string> Updater::fetch(const std::string& url, long timeout_seconds, std::size_t max_bytes) const {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return fail("the HTTP client could not start");
  Download download{{}, max_bytes};
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, ("brevlin/" + settings_.current_version).c_str());
  if (!settings_.ca_bundle.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.ca_bundle.c_str());
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (download.too_large) return fail("the download from " + url + " is larger than allowed");
  if (code != CURLE_OK) return fail(std::string(error[0] ? error : curl_easy_strerror(code)));
  if (status != 200) return fail("the update server answered HTTP " + std::to_string(status) + " for " + url);
  return std::move(download.body);
}

Result<std::optional<UpdateManifest>> Updater::check() {
  if (settings_.endpoint.empty() || settings_.pubkey.empty()) {
    return fail("updates are not configured in this build");
  }
  if (settings_.endpoint.rfind("https://", 0) != 0) return fail("the update endpoint is not an HTTPS URL");
  auto text = fetch(settings_.endpoint, 30, 1 << 20);
  if (!text) return fail(text.error());
  auto manifest = parse_update_manifest(*text);
  if (!manifest) return fail(manifest.error());
  const auto order = compare_versions(manifest->version, settings_.current_version);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!order || *order <= 0) {
    offered_.reset();
    return std::optional<UpdateManifest>();
  }
  offered_ = *manifest;
  return std::optional<UpdateManifest>(std::move(*manifest));
}

Status Updater::download_and_install(const std::string& version) {
  std::optional<UpdateManifest> manifest;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    manifest = offered_;
  }
  if (!manifest || (!version.empty() && manifest->version != version)) {
    return fail("no update " + version + " was offered; check for updates first");
  }
  const auto order = compare_versions(manifest->version, settings_.current_version);
  if (!order || *order <= 0) {
    return fail("update " + manifest->version + " is not newer than the installed " + settings_.current_version);
  }
  if (manifest->signature.empty()) return fail("the update package is not signed");
  if (settings_.install_target.empty()) return fail("the running executable could not be found");
  auto package = fetch(manifest->url, 600, std::size_t{1} << 30);
  if (!package) return fail(package.error());
  if (auto verified = verify_minisign(*package, settings_.pubkey, manifest->signature); !verified) {
    return fail(verified.error());
  }
  return platform::replace_file_atomically(settings_.install_target, *package, 0755);
}

}  // namespace brevlin::shell
