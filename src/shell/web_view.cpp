#include "shell/web_view.h"

#include <memory>
#include <optional>
#include <utility>

#include "shell/asset_server.h"
#include "shell/channel_messages.h"
#include "shell/dispatch/reply_deflate.h"
#include "shell/page_channel.h"
#include "shell/page_origin.h"
#include "shell/page_script.h"

namespace brevlin::shell {
namespace {

// The context whose assets the scheme serves. Main thread; one application per process,
// but tests build several in turn, and a web context registers a scheme only once.
const AppContext* served_context = nullptr;
// The view whose page may post command calls to kBridgeInvokePath; null when none.
WebViewHost* bridge_host = nullptr;

// Finishes `request` with `response`, whose body is handed over without a copy.
void finish_with(WebKitURISchemeRequest* request, AssetResponse response) {
  auto* body = new std::string(std::move(response.body));
  GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, body);
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(reply, response.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // With headers of its own, the response's type is read from them too.
  soup_message_headers_append(headers, "Content-Type", response.mime.c_str());
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes ownership of headers
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
}

// The whole body of a posted request; empty when it has none or it cannot be read, nothing
// when it is larger than the bridge reads.
std::optional<std::string> request_body(WebKitURISchemeRequest* request) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return std::string();
  auto body = read_whole_stream(stream, kMaxBridgeMessageBytes);
  g_object_unref(stream);
  return body;
}

// `reply`, run for the first answer only: each transport's reply gives up the request or
// message it answers.
BridgeReply reply_once(BridgeReply reply) {
  return [reply = std::move(reply), answered = std::make_shared<bool>(false)](bool ok, Json value) {
    if (std::exchange(*answered, true)) return;
    reply(ok, std::move(value));
  };
}

std::string header_value(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  return value != nullptr ? value : "";
}

}  // namespace

// A command call from the page (see kBridgeInvokePath); anything else on that path, or from
// another view, is refused.
void answer_bridge_request(WebKitURISchemeRequest* request) {
  WebViewHost* host = bridge_host;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (host == nullptr || webkit_uri_scheme_request_get_web_view(request) != host->view_ || method == nullptr ||
      std::string_view(method) != "POST") {
    finish_with(request, AssetResponse{403, "text/plain; charset=utf-8", "bridge call refused", {}});
    return;
  }
  host->on_invoke_request(request);
}

namespace {

void answer_scheme_request(WebKitURISchemeRequest* request, gpointer) {
  const AppContext& context = *served_context;
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!is_within_origin(kAssetOrigin, uri ? uri : "")) {
    finish_with(request, AssetResponse{404, "text/plain; charset=utf-8", "not found", {}});
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (path != nullptr && std::string_view(path) == kBridgeInvokePath) {
    answer_bridge_request(request);
    return;
  }
  finish_with(request, serve_asset(context, path ? path : "/"));
}

}  // namespace

AssetResponse invoke_response(bool ok, Json value) {
  AssetResponse response{200, "text/plain; charset=utf-8", {}, {{"Cache-Control", "no-store"}}};
  response.headers.emplace_back(kBridgeOutcomeHeader, ok ? "ok" : "error");
  if (value.is_string()) {
    response.body = std::move(value.get_ref<std::string&>());
    response.headers.emplace_back(kBridgeFormHeader, "text");
  } else if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    response.body.assign(bytes.begin(), bytes.end());
    response.headers.emplace_back(kBridgeFormHeader, "text");
    response.headers.emplace_back(kBridgeEncodingHeader, kDeflatedReplyEncoding);
  } else {
    response.body = to_json_text(value);
    response.headers.emplace_back(kBridgeFormHeader, "json");
  }
  return response;
}

std::optional<std::string> read_whole_stream(GInputStream* stream, std::size_t limit) {
  std::string text;
  constexpr gsize kChunk = gsize{1} << 20;
  for (;;) {
    const std::size_t at = text.size();
    if (at > limit) return std::nullopt;
    text.resize(at + kChunk);
    gsize got = 0;
    const gboolean read = g_input_stream_read_all(stream, text.data() + at, kChunk, &got, nullptr, nullptr);
    text.resize(at + got);
    if (!read || got < kChunk) break;
  }
  if (text.size() > limit) return std::nullopt;
  return text;
}

void register_asset_scheme(WebKitWebContext* web_context, const AppContext& context) {
  const bool registered = served_context != nullptr;
  served_context = &context;
  if (registered) return;
  webkit_web_context_register_uri_scheme(web_context, kAssetScheme, answer_scheme_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

NavigationVerdict judge_navigation(const BridgeRouter& router, std::string_view uri) {
  if (router.is_own_origin(uri)) return NavigationVerdict::Allow;
  // Frames the page itself makes (printing, srcdoc) and downloads of its own blobs.
  if (uri == "about:blank" || uri == "about:srcdoc") return NavigationVerdict::Allow;
  if (uri.substr(0, 5) == "blob:" && router.is_own_origin(uri.substr(5))) return NavigationVerdict::Allow;
  if (uri.substr(0, 8) == "https://" || uri.substr(0, 7) == "http://" || uri.substr(0, 7) == "mailto:") {
    return NavigationVerdict::OpenExternally;
  }
  return NavigationVerdict::Refuse;
}

WebViewHost::WebViewHost(WebKitWebContext* web_context, const AppContext& context, const std::string& bridge_key,
                         BridgeRouter& router, platform::Opener* opener, WebViewOptions options)
    : router_(router), opener_(opener) {
  // A development build's page comes from the dev server, another origin than the scheme's:
  // without the page channel its calls stay on the script message handler.
  const std::string invoke_url = context.dev_build ? std::string() : std::string(kAssetOrigin) + kBridgeInvokePath;
  // Shaped as the page's load will be answered: deflated on the invoke path, as it stands over
  // the page channel and the message handler.
  const bool deflated = !options.page_channel && !invoke_url.empty();
  router_.read_load_ahead(deflated ? ReplyShaper(deflate_large_text) : ReplyShaper());
  content_ = webkit_user_content_manager_new();
  const std::string script = bridge_script(kBridgeHandler, bridge_key, invoke_url, options.page_channel);
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                             nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, user_script);
  webkit_user_script_unref(user_script);
  g_signal_connect(content_, "script-message-with-reply-received::brevlin", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kBridgeHandler, nullptr);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager", content_,
                                       "is-controlled-by-automation", options.automation ? TRUE : FALSE, nullptr));
  g_object_ref_sink(view_);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, context.dev_build ? TRUE : FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  if (options.page_channel) g_signal_connect(view_, "user-message-received", G_CALLBACK(on_user_message), this);
  // The page's nudges and budget alerts may show desktop notifications; nothing else the
  // page could ask for (location, camera, microphone, ...) is granted.
  g_signal_connect(view_, "permission-request", G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request,
                                                              gpointer) -> gboolean {
                     if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) webkit_permission_request_allow(request);
                     else webkit_permission_request_deny(request);
                     return TRUE;
                   }),
                   nullptr);
  bridge_host = this;
}

WebViewHost::~WebViewHost() {
  if (bridge_host == this) bridge_host = nullptr;
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
  g_object_unref(content_);
}

void WebViewHost::load(const std::string& uri) { webkit_web_view_load_uri(view_, uri.c_str()); }

void WebViewHost::emit(std::string_view event, const Json& payload) {
  const std::string script = event_script(event, payload);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

gboolean WebViewHost::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                 gpointer self) {
  auto* host = static_cast<WebViewHost*>(self);
  std::string message;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    message = text ? text : "";
    g_free(text);
  }
  const char* page_uri = webkit_web_view_get_uri(host->view_);
  // The reply may come later (from the database thread, or the updater's); keep it and its
  // context alive until then.
  webkit_script_message_reply_ref(reply);
  JSCContext* js = static_cast<JSCContext*>(g_object_ref(jsc_value_get_context(value)));
  host->router_.handle(std::move(message), page_uri ? page_uri : "", reply_once([reply, js](bool ok, Json result) {
    const std::string text = bridge_reply_text(ok, result);
    JSCValue* answer = jsc_value_new_string(js, text.c_str());
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  }));
  return TRUE;
}

void WebViewHost::on_invoke_request(WebKitURISchemeRequest* request) {
  const char* uri = webkit_web_view_get_uri(view_);
  const std::string_view page_uri = uri ? uri : "";
  g_object_ref(request);
  const BridgeReply reply = reply_once([request](bool ok, Json result) {
    finish_with(request, invoke_response(ok, std::move(result)));
    g_object_unref(request);
  });
  std::optional<std::string> body = request_body(request);
  if (!body) {
    reply(false, Json(kBridgeMessageTooLarge));
    return;
  }
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (headers != nullptr && soup_message_headers_get_one(headers, kBridgeArgumentHeader) != nullptr) {
    TextCall call{header_value(headers, kBridgeKeyHeader), header_value(headers, kBridgeCommandHeader),
                  header_value(headers, kBridgeArgumentHeader), std::move(*body)};
    route_text_call(std::move(call), soup_message_headers_get_one(headers, kBridgePartHeader), page_uri, reply,
                    deflate_large_text);
    return;
  }
  router_.handle(std::move(*body), page_uri, reply, deflate_large_text);
}

void WebViewHost::route_text_call(TextCall call, const char* part, std::string_view page_uri, const BridgeReply& reply,
                                  const ReplyShaper& shape) {
  if (part == nullptr) {
    router_.handle_text_call(std::move(call), page_uri, reply, shape);
  } else if (const auto where = parse_text_part(part)) {
    router_.handle_text_part(*where, std::move(call), page_uri, reply, shape);
  } else {
    reply(false, Json(kBridgeMalformed));
  }
}

gboolean WebViewHost::on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self) {
  auto* host = static_cast<WebViewHost*>(self);
  const std::string_view name = webkit_user_message_get_name(message);
  if (name != kChannelCall && name != kChannelTextCall) return FALSE;
  const char* uri = webkit_web_view_get_uri(view);
  const std::string_view page_uri = uri ? uri : "";
  g_object_ref(message);
  // A database command's large reply text goes into its memory file on the database thread,
  // where its reply is shaped, and the file is handed to the reply made here.
  auto parked = std::make_shared<ParkedText>();
  const ReplyShaper shape = [parked](Json value) { return park_reply_text(std::move(value), *parked); };
  const BridgeReply reply = reply_once([message, parked](bool ok, Json value) {
    webkit_user_message_send_reply(message, channel_reply(ok, std::move(value), std::move(*parked)));
    g_object_unref(message);
  });
  if (name == kChannelCall) {
    GVariant* params = webkit_user_message_get_parameters(message);
    if (params == nullptr || !g_variant_is_of_type(params, G_VARIANT_TYPE_STRING)) {
      reply(false, Json(kBridgeMalformed));
    } else {
      host->router_.handle(g_variant_get_string(params, nullptr), page_uri, reply, shape);
    }
    return TRUE;
  }
  auto text = channel_text_call(message);
  if (!text) {
    reply(false, Json(text.error()));
  } else {
    host->route_text_call(std::move(text->call), text->part.empty() ? nullptr : text->part.c_str(), page_uri, reply,
                          shape);
  }
  return TRUE;
}

gboolean WebViewHost::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* host = static_cast<WebViewHost*>(self);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const std::string target = uri ? uri : "";
  const NavigationVerdict verdict = judge_navigation(host->router_, target);
  if (verdict == NavigationVerdict::Allow && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // A link to the web opens in the default browser, and only when the user followed it.
  if (verdict == NavigationVerdict::OpenExternally && host->opener_ != nullptr &&
      webkit_navigation_action_is_user_gesture(action)) {
    (void)host->opener_->open(target);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace brevlin::shell
