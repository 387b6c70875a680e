#include "shell/app_context.h"

#include <utility>

#include "shell/build_settings.h"

namespace brevlin::shell {

AppContext build_app_context(AssetRecord record) {
  AppContext context;
  context.product_name = "brevlin";
  context.version = kBuildVersion;
  context.identifier = "app.brevlin.desktop";
  context.dev_build = kDevBuild;
  context.origin = kDevBuild ? kDevOrigin : kAssetOrigin;
  context.window = WindowConfig{
      "main", kDevBuild ? kDevUrl : std::string(kAssetOrigin) + "/index.html",
      "brevlin \u2014 timesheet.db", 1080, 720, 860, 600};
  // Command calls are posted to the page's own origin (the bridge's invoke path on the asset
  // scheme), hence 'self' in connect-src; the page's poll of the capture server on the
  // loopback interface stays allowed. base-uri and
  // form-action do not fall back to default-src: without them an injected <base> or form
  // could send the page's links or fields elsewhere.
  context.content_security_policy =
      "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
      "connect-src 'self' http://127.0.0.1:45123; base-uri 'none'; form-action 'none'";
  context.updater = UpdaterConfig{kUpdateEndpoint, kUpdatePubkey};
  context.page_facilities = {"updater.check", "updater.download_and_install", "process.relaunch",
                             "process.exit"};
  context.assets = std::move(record);
  return context;
}

}  // namespace brevlin::shell
