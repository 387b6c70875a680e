#pragma once
// The window's web view: the embedded assets behind the brevlin:// scheme, the bridge
// injected into the top frame, navigation kept on the application's own origin.
#include <webkit2/webkit2.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/opener.h"
#include "shell/app_context.h"
#include "shell/asset_server.h"
#include "shell/bridge_router.h"
#include "shell/page_script.h"

namespace brevlin::shell {

inline constexpr const char* kBridgeHandler = "brevlin";

// Registers the asset scheme on `web_context` (secure and CORS-enabled, so the page's
// module script loads with crossorigin) to serve `context`'s assets. Main thread; the scheme
// is registered once, a later call only changes whose assets it serves. `context` outlives
// its use.
void register_asset_scheme(WebKitWebContext* web_context, const AppContext& context);

// The reply to a call on kBridgeInvokePath: the value itself as the body, a string as its
// bytes (a load's whole data set goes out as it came from the database thread, with no
// escaping here and no parse of a wrapper in the page), a binary value as the deflated bytes
// of such a text (see deflate_large_text), anything else as JSON.
AssetResponse invoke_response(bool ok, Json value);

// Everything `stream` holds, read on the calling thread; what was read before an error.
// Nothing when it holds more than `limit` bytes, found without reading far past them.
std::optional<std::string> read_whole_stream(GInputStream* stream, std::size_t limit);

// What a navigation to `uri` may do from the application's page.
enum class NavigationVerdict { Allow, OpenExternally, Refuse };
NavigationVerdict judge_navigation(const BridgeRouter& router, std::string_view uri);

struct WebViewOptions {
  bool automation = false;  // the view is marked as driven by WebDriver
  // The web context gives the page's process the page channel's module (see page_channel.h):
  // the bridge then sends command calls over it instead of the invoke path.
  bool page_channel = false;
};

class WebViewHost {
 public:
  // Main thread. `router`, `opener` and `context` outlive the host.
  WebViewHost(WebKitWebContext* web_context, const AppContext& context, const std::string& bridge_key,
              BridgeRouter& router, platform::Opener* opener, WebViewOptions options);
  ~WebViewHost();
  WebViewHost(const WebViewHost&) = delete;
  WebViewHost& operator=(const WebViewHost&) = delete;

  WebKitWebView* view() const { return view_; }
  void load(const std::string& uri);
  // Main thread. Delivers an event to the page's listeners; failures are dropped.
  void emit(std::string_view event, const Json& payload);

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  // A command call posted to kBridgeInvokePath. Main thread; finishes `request` exactly once.
  void on_invoke_request(WebKitURISchemeRequest* request);
  // A text call, whole or (with `part`, as kBridgePartHeader says) a part of one, from either
  // transport. Main thread.
  void route_text_call(TextCall call, const char* part, std::string_view page_uri, const BridgeReply& reply,
                       const ReplyShaper& shape);
  // A command call over the page channel. Main thread; replies to `message` exactly once.
  static gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
  friend void answer_bridge_request(WebKitURISchemeRequest* request);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);

  BridgeRouter& router_;
  platform::Opener* opener_;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;  // owned by its container once packed; we hold a ref
};

}  // namespace brevlin::shell
