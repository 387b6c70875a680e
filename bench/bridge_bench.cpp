// Times the window thread's share of the page bridge with the benchmark data set: the page's
// message for load_db and for a save as the page script builds it (the data set's JSON text
// inside the arguments' JSON text inside the message), handled by the real router, table and
// commands on a real SQLite file, with each step on the way timed apart. Each figure is the
// median of a few runs; the page's own share (stringify and parse) is not in these figures.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/bridge_router.h"
#include "shell/dispatch/dispatch.h"
#include "store/dataset_save.h"
#include "store/db.h"
#include "bench_timing.h"
#include "store_bench_data.h"

namespace fs = std::filesystem;
using brevlin::Json;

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

// What the page script posts for invoke(name, args).
std::string page_message(const std::string& name, const Json& args) {
  return Json{{"key", kKey}, {"kind", "invoke"}, {"name", name}, {"args", args.dump()}}.dump();
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("brevlin-bridge-bench-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string db_path = (root / "timesheet.db").string();
  must(brevlin::open_db(db_path).ok(), "open_db");

  const std::string dataset = brevlin::bench::make_dataset_text();
  const std::string changed = brevlin::bench::with_one_entry_changed(dataset);
  const std::string save_message = page_message("save_db", Json{{"data", dataset}});
  const std::string changed_message = page_message("save_db", Json{{"data", changed}});
  const std::string load_message = page_message("load_db", Json::object());

  brevlin::DbPath path(db_path);
  brevlin::CommandContext context;
  context.db_path = &path;
  NoShell shell;
  brevlin::shell::BridgeRouter router(kKey, "brevlin://app", {}, brevlin::command_table(), context, shell);

  std::size_t reply_chars = 0;
  const auto handle = [&](const std::string& message) {
    bool answered = false;
    router.handle(message, kPage, [&](bool ok, Json value) {
      must(ok, "bridge call failed: " + value.dump());
      // The text the page receives, as the web view builds it from the reply.
      reply_chars = brevlin::shell::bridge_reply_text(ok, value).size();
      answered = true;
    });
    must(answered, "no reply");
  };

  handle(save_message);
  const double save = median_ms([&] { handle(save_message); }, [&] { handle(changed_message); });
  const double load = median_ms([] {}, [&] { handle(load_message); });
  const std::size_t load_chars = reply_chars;

  // The steps of a save on the window thread, each alone.
  const double parse_message = median_ms([] {}, [&] { must(!Json::parse(save_message).is_discarded(), "message"); });
  const Json outer = Json::parse(save_message);
  const std::string& args_text = outer["args"].get_ref<const std::string&>();
  const double parse_args = median_ms([] {}, [&] { must(Json::parse(args_text).is_object(), "args"); });
  const double store = median_ms([&] { handle(save_message); }, [&] {
    auto db = brevlin::open_db(db_path);
    must(db.ok() && brevlin::save_dataset(*db, changed).ok(), "save_dataset");
  });

  std::printf("message: save %.1f MB, load reply %.1f MB\n", save_message.size() / 1e6, load_chars / 1e6);
  std::printf("save_db through the router, one entry changed: %7.1f ms (window thread busy all along; goal: never > 50 ms)\n", save);
  std::printf("  parse the message:                           %7.1f ms\n", parse_message);
  std::printf("  parse its arguments:                         %7.1f ms\n", parse_args);
  std::printf("  save_dataset:                                %7.1f ms\n", store);
  std::printf("load_db through the router, reply text built:  %7.1f ms (the whole round trip's goal: <= 150 ms)\n", load);
  fs::remove_all(root);
  return 0;
}
