// Times the window thread's share of the page bridge with the benchmark data set: the page's
// message for load_db and a save's text call as the page script sends them over the invoke
// path (the data set's JSON text as the request's body, the command's name in its headers),
// handled by the real router, table, database thread and commands on a real SQLite file, and
// load_db's reply over the page channel. The window thread's share of one call is reading the
// message out of the posted request's body (a memory stream, as WebKit hands it over) with the
// router's hand-over, and later wrapping the reply's text as the response's bytes (or the
// channel's reply message), each timed as one block; the work between them runs on the
// database thread. Each figure is the median of a few runs; the page's own share (stringify
// and parse) and WebKit's delivery are not in these figures.
#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/allocator.h"
#include "shell/bridge_router.h"
#include "shell/channel_messages.h"
#include "shell/page_channel.h"
#include "shell/web_view.h"
#include "shell/dispatch/database_thread.h"
#include "shell/dispatch/reply_deflate.h"
#include "shell/dispatch/dispatch.h"
#include "store/dataset_save.h"
#include "store/db.h"
#include "support/reply_thread.h"
#include "bench_timing.h"
#include "store_bench_data.h"

namespace fs = std::filesystem;
using brevlin::Json;
using Clock = std::chrono::steady_clock;

namespace {

using brevlin::bench::median_ms;
using brevlin::bench::must;

class NoShell : public brevlin::shell::ShellFacilities {
 public:
  void check_update(std::function<void(brevlin::Result<Json>)> done) override { done(Json()); }
  void download_and_install(const std::string&, std::function<void(brevlin::Result<Json>)> done) override {
    done(Json());
  }
  void relaunch() override {}
  void exit(int) override {}
};

const char* const kKey = "bench-key";
const char* const kPage = "brevlin://app/index.html";

// What the page script posts for invoke(name, args), its fields in the script's order.
std::string page_message(const std::string& name, const Json& args) {
  return "{\"key\":" + Json(kKey).dump() + ",\"kind\":\"invoke\",\"name\":" + Json(name).dump() +
         ",\"args\":" + Json(args.dump()).dump() + "}";
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The bytes a channel reply carries, inline or in its file.
std::size_t reply_size(WebKitUserMessage* reply) {
  const char* text = nullptr;
  guint64 size = 0;
  g_variant_get(webkit_user_message_get_parameters(reply), "(bs&st)", nullptr, nullptr, &text, &size);
  return size != 0 ? size : std::strlen(text);
}

struct CallTimes {
  double total = 0;    // from the message's arrival to the reply's JavaScript value
  double longest = 0;  // the longest single block of the window thread
  std::size_t reply_chars = 0;
};

}  // namespace

int main() {
  // As the program itself does, before any thread runs.
  brevlin::platform::keep_freed_memory_for_reuse();
  const fs::path root = fs::temp_directory_path() / ("brevlin-bridge-bench-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string db_path = (root / "timesheet.db").string();
  must(brevlin::open_db(db_path).ok(), "open_db");

  const std::string dataset = brevlin::bench::make_dataset_text();
  const std::string changed = brevlin::bench::with_one_entry_changed(dataset);
  const auto body_of = [](const std::string& text) { return g_bytes_new(text.data(), text.size()); };
  GBytes* save_value = body_of(dataset);
  GBytes* changed_value = body_of(changed);
  GBytes* load_value = body_of(page_message("load_db", Json::object()));

  // Plays the window thread: what the database thread hands back runs here.
  brevlin::testing::ReplyThread window;
  brevlin::DbPath path(db_path);
  brevlin::DatabaseThread database([&](std::function<void()> task) { window.post(std::move(task)); });
  brevlin::CommandContext context;
  context.db_path = &path;
  context.database = &database;
  NoShell shell;
  brevlin::shell::BridgeRouter router(kKey, "brevlin://app", {}, brevlin::command_table(), context, shell);

  // One call as the web view makes it, on this (the window) thread: a message, or with
  // `text_call` a save's text, its reply over the invoke path or (`channel`) the page channel.
  const auto call = [&](GBytes* message, bool text_call, bool channel) {
    CallTimes times;
    bool answered = false;
    GInputStream* body = g_memory_input_stream_new_from_bytes(message);
    auto parked = std::make_shared<brevlin::shell::ParkedText>();
    const auto start = Clock::now();
    std::string read = *brevlin::shell::read_whole_stream(body, brevlin::shell::kMaxBridgeMessageBytes);
    const brevlin::shell::BridgeReply reply = [&](bool ok, Json value) {
      const auto deliver = Clock::now();
      if (!ok) must(false, "bridge call failed: " + value.dump().substr(0, 300));
      if (channel) {
        WebKitUserMessage* answer =
            g_object_ref_sink(brevlin::shell::channel_reply(ok, std::move(value), std::move(*parked)));
        const auto end = Clock::now();
        times.reply_chars = reply_size(answer);
        g_object_unref(answer);
        times.longest = std::max(times.longest, ms(end - deliver));
        times.total = ms(end - start);
        answered = true;
        return;
      }
      // What the web view does with it: the response's body is handed over without a copy.
      auto* owned = new std::string(brevlin::shell::invoke_response(ok, std::move(value)).body);
      GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                 [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
      GInputStream* response = g_memory_input_stream_new_from_bytes(bytes);
      g_bytes_unref(bytes);
      const auto end = Clock::now();
      times.reply_chars = owned->size();
      g_object_unref(response);
      times.longest = std::max(times.longest, ms(end - deliver));
      times.total = ms(end - start);
      answered = true;
    };
    // As the web view asks, on the database thread: a large reply is deflated for the invoke
    // path, and put in its memory file for the page channel.
    const brevlin::shell::ReplyShaper shape =
        channel ? brevlin::shell::ReplyShaper([parked](Json value) { return park_reply_text(std::move(value), *parked); })
                : brevlin::shell::ReplyShaper(brevlin::deflate_large_text);
    if (text_call) router.handle_text_call({kKey, "save_db", "data", std::move(read)}, kPage, reply, shape);
    else router.handle(std::move(read), kPage, reply, shape);
    times.longest = std::max(times.longest, ms(Clock::now() - start));
    g_object_unref(body);
    must(window.pump_until([&] { return answered; }), "no reply within 10 s");
    return times;
  };
  const auto median_of = [&](GBytes* prepare, GBytes* work, bool text_call, bool channel) {
    std::vector<CallTimes> runs;
    median_ms([&] { if (prepare) call(prepare, true, false); }, [&] { runs.push_back(call(work, text_call, channel)); });
    std::sort(runs.begin(), runs.end(), [](const CallTimes& a, const CallTimes& b) { return a.total < b.total; });
    CallTimes median = runs[runs.size() / 2];
    for (const auto& run : runs) median.longest = std::max(median.longest, run.longest);
    return median;
  };

  call(save_value, true, false);
  const CallTimes save = median_of(save_value, changed_value, true, false);
  const CallTimes load = median_of(nullptr, load_value, false, false);
  const CallTimes channel_load = median_of(nullptr, load_value, false, true);

  // The store's own share of the save, alone.
  const double store = median_ms([&] { call(save_value, true, false); }, [&] {
    auto db = brevlin::open_db(db_path);
    must(db.ok() && brevlin::save_dataset(*db, changed).ok(), "save_dataset");
  });
  database.finish_and_join();

  std::printf("body: save %.1f MB, load reply %.1f MB deflated (%.1f MB over the page channel)\n",
              static_cast<double>(dataset.size()) / 1e6, static_cast<double>(load.reply_chars) / 1e6,
              static_cast<double>(channel_load.reply_chars) / 1e6);
  std::printf("save_db through the router, one entry changed: %7.1f ms\n", save.total);
  std::printf("  longest block of the window thread:          %7.1f ms (goal: <= 50 ms)\n", save.longest);
  std::printf("  save_dataset alone:                          %7.1f ms\n", store);
  std::printf("load_db through the router, reply value made:  %7.1f ms (the whole round trip's goal: <= 150 ms)\n", load.total);
  std::printf("  longest block of the window thread:          %7.1f ms (goal: <= 50 ms)\n", load.longest);
  std::printf("load_db over the page channel, reply made:     %7.1f ms\n", channel_load.total);
  std::printf("  longest block of the window thread:          %7.1f ms (goal: <= 50 ms)\n", channel_load.longest);
  g_bytes_unref(save_value);
  g_bytes_unref(changed_value);
  g_bytes_unref(load_value);
  fs::remove_all(root);
  return 0;
}
