#pragma once
// Helpers for the shell's tests: an asset record made from in-memory files (compressed and
// hashed the way the build does it) and a way to wait on the GTK main loop.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/assets.h"
#include "shell/brotli.h"
#include "shell/script_hashes.h"

namespace brevlin::testing {

// Owns the compressed bytes the record's string_views point into.
struct FixtureAssets {
  std::map<std::string, std::string> compressed;
  shell::AssetRecord record;
};

// `files`: request path -> content. Hashes: every .js file for all pages, the inline
// scripts of each .html file for that page, exactly as the asset generator computes them.
inline std::unique_ptr<FixtureAssets> make_fixture_assets(const std::map<std::string, std::string>& files,
                                                          const std::string& icon_png = {}) {
  auto out = std::make_unique<FixtureAssets>();
  for (const auto& [path, content] : files) {
    out->compressed[path] = shell::brotli_compress(content);
    out->record.assets.push_back({path, out->compressed[path], content.size()});
    const auto dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    if (ext == ".js") out->record.global_script_hashes.push_back(shell::csp_script_hash(content));
    if (ext == ".html") {
      for (const auto& script : shell::inline_scripts(content)) {
        out->record.page_script_hashes[path].push_back(shell::csp_script_hash(script));
      }
    }
  }
  out->compressed["icon"] = icon_png;
  out->record.icon_png = out->compressed["icon"];
  return out;
}

// Runs the main loop until `done` holds or `timeout` passes; returns `done()`.
inline bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, FALSE);
  return done();
}

// Evaluates `script` in the view's page and waits for its value as text (or "exception: ...").
// The script may be an async function body's value: a returned promise is awaited.
inline std::optional<std::string> evaluate(WebKitWebView* view, const std::string& script) {
  struct Outcome {
    bool finished = false;
    std::string text;
  } outcome;
  webkit_web_view_call_async_javascript_function(
      view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* o = static_cast<Outcome*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          o->text = std::string("exception: ") + (error ? error->message : "?");
          if (error) g_error_free(error);
        } else {
          char* text = jsc_value_to_string(value);
          o->text = text ? text : "";
          g_free(text);
          g_object_unref(value);
        }
        o->finished = true;
      },
      &outcome);
  if (!spin_until([&] { return outcome.finished; })) return std::nullopt;
  return outcome.text;
}

}  // namespace brevlin::testing
