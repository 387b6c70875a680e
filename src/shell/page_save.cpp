#include "shell/page_save.h"

#include <string>

#include "shell/page_script.h"

namespace brevlin::shell {

struct PageSaveRequest::State {
  std::function<void()> done;
  bool finished = false;
  GCancellable* cancel = g_cancellable_new();
  guint timer = 0;

  ~State() { g_object_unref(cancel); }

  // Runs `done` the first time only, and stops whichever of the two waits is still running.
  void finish() {
    if (finished) return;
    finished = true;
    if (timer != 0) g_source_remove(timer);
    timer = 0;
    g_cancellable_cancel(cancel);
    auto run = std::move(done);
    run();
  }
};

PageSaveRequest::PageSaveRequest(WebKitWebView* view, std::chrono::milliseconds bound, std::function<void()> done)
    : state_(std::make_shared<State>()) {
  state_->done = std::move(done);
  state_->timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(bound.count()),
      +[](gpointer data) -> gboolean {
        auto& state = **static_cast<std::shared_ptr<State>*>(data);
        state.timer = 0;  // this source ends by returning G_SOURCE_REMOVE
        state.finish();
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<State>(state_), +[](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
  // Awaited in the page: the bridge's emit returns a promise settled by every listener's.
  const std::string body = "const bridge = window.__BREVLIN__; if (bridge) await bridge.__emit(" +
                           script_safe_json(Json(kSaveNowEvent)) + ", null); return null;";
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, state_->cancel,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(data));
        // A page that threw, was cancelled or has gone: nothing more to wait for either.
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value != nullptr) g_object_unref(value);
        (*state)->finish();
      },
      new std::shared_ptr<State>(state_));
}

PageSaveRequest::~PageSaveRequest() {
  state_->finished = true;  // `done` must not run once its owner is gone
  if (state_->timer != 0) g_source_remove(state_->timer);
  state_->timer = 0;
  g_cancellable_cancel(state_->cancel);
}

}  // namespace brevlin::shell
