#include "shell/download_destinations.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/os_error.h"
#include "shell/download_names.h"
#include "store/home.h"

namespace brevlin::shell {

namespace fs = std::filesystem;

std::string desktop_download_folder() {
  return download_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), home_dir());
}

DownloadDestinations::DownloadDestinations(WebKitWebContext* web_context, WebKitWebView* view,
                                           std::function<std::string()> folder,
                                           std::function<void(const Json&)> finished)
    : web_context_(web_context), view_(view), folder_(std::move(folder)), finished_(std::move(finished)) {
  g_signal_connect(web_context_, "download-started", G_CALLBACK(on_started), this);
}

DownloadDestinations::~DownloadDestinations() {
  g_signal_handlers_disconnect_by_data(web_context_, this);
  for (auto& [download, pending] : pending_) {
    g_signal_handlers_disconnect_by_data(download, this);
    g_object_unref(download);
  }
}

void DownloadDestinations::on_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* owner = static_cast<DownloadDestinations*>(self);
  if (webkit_download_get_web_view(download) != owner->view_) return;
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  owner->pending_[static_cast<WebKitDownload*>(g_object_ref(download))] = Pending{uri != nullptr ? uri : "", {}, {}};
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), self);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), self);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), self);
}

gboolean DownloadDestinations::on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self) {
  auto* owner = static_cast<DownloadDestinations*>(self);
  const auto found = owner->pending_.find(download);
  if (found == owner->pending_.end()) return FALSE;
  Pending& pending = found->second;
  std::error_code ec;
  const fs::path folder = fs::absolute(owner->folder_(), ec);
  if (!ec) fs::create_directories(folder, ec);
  if (ec) {
    pending.error = platform::os_error(ec.value());
    webkit_download_cancel(download);
    return TRUE;
  }
  pending.path = owner->claims_.claim(folder.string(), download_file_name(suggested != nullptr ? suggested : ""));
  gchar* uri = g_filename_to_uri(pending.path.c_str(), nullptr, nullptr);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void DownloadDestinations::on_failed(WebKitDownload* download, GError* error, gpointer self) {
  auto* owner = static_cast<DownloadDestinations*>(self);
  const auto found = owner->pending_.find(download);
  // A download this object cancelled keeps the reason it was cancelled for.
  if (found == owner->pending_.end() || !found->second.error.empty()) return;
  found->second.error = error != nullptr && error->message != nullptr ? error->message : "download failed";
}

void DownloadDestinations::on_finished(WebKitDownload* download, gpointer self) {
  auto* owner = static_cast<DownloadDestinations*>(self);
  const auto found = owner->pending_.find(download);
  if (found == owner->pending_.end()) return;
  const Pending pending = std::move(found->second);
  owner->pending_.erase(found);
  owner->claims_.release(pending.path);
  g_signal_handlers_disconnect_by_data(download, self);
  g_object_unref(download);
  Json payload{{"url", pending.url}};
  if (pending.error.empty()) payload["place"] = shown_path(pending.path, home_dir());
  else payload["error"] = pending.error;
  owner->finished_(payload);
}

}  // namespace brevlin::shell
