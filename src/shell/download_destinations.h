#pragma once
// The page's downloads: each file goes into the download folder under a name that no file
// there has yet, and is never written over one; when it has finished the page hears where it
// went, or why it did not (kDownloadFinishedEvent). Main thread only.
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

#include "shell/download_names.h"
#include "store/json.h"

namespace brevlin::shell {

// Payload: {"url": the download's address, "place": the written file as shown_path gives it}
// or {"url", "error": the reason}.
inline constexpr const char* kDownloadFinishedEvent = "download-finished";

// The desktop's download folder (the XDG user folder), else "{HOME}/Downloads".
std::string desktop_download_folder();

class DownloadDestinations {
 public:
  // `folder` gives the folder at the moment a download needs one (made when missing);
  // `finished` receives each download's payload. Only downloads of `view` are placed.
  // `web_context` and `view` outlive this object.
  DownloadDestinations(WebKitWebContext* web_context, WebKitWebView* view, std::function<std::string()> folder,
                       std::function<void(const Json&)> finished);
  ~DownloadDestinations();
  DownloadDestinations(const DownloadDestinations&) = delete;
  DownloadDestinations& operator=(const DownloadDestinations&) = delete;

 private:
  struct Pending {
    std::string url;
    std::string path;   // the chosen file, claimed until the download ends
    std::string error;  // why the download did not write it
  };
  static void on_started(WebKitWebContext* web_context, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self);
  static void on_failed(WebKitDownload* download, GError* error, gpointer self);
  static void on_finished(WebKitDownload* download, gpointer self);

  WebKitWebContext* web_context_;
  WebKitWebView* view_;
  std::function<std::string()> folder_;
  std::function<void(const Json&)> finished_;
  // Each running download, referenced until it has finished.
  std::map<WebKitDownload*, Pending> pending_;
  FileClaims claims_;
};

}  // namespace brevlin::shell
