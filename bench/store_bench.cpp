// Measures save_db and load_db on a large data set against Debian's sqlite3 shell doing the
// same bulk insert and select, and prints the ratios of the medians.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "shell/dispatch/dispatch.h"
#include "store/db.h"
#include "store/json.h"
#include "store/saved_collections.h"
#include "bench_timing.h"
#include "store_bench_data.h"

namespace fs = std::filesystem;
using brevlin::Json;

namespace {

using brevlin::bench::median_ms;
using brevlin::bench::must;

Json invoke(brevlin::CommandContext& context, const std::string& name, Json args) {
  Json value;
  bool ok = false;
  must(brevlin::dispatch_command(brevlin::command_table(), context, {name, std::move(args)},
                                 [&](brevlin::InvokeReply reply) {
                                   ok = reply.ok;
                                   value = std::move(reply.value);
                                 }),
       name + " is not a command");
  must(ok, name + ": " + value.dump());
  return value;
}

std::string sql_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// The rows save_db stores, as one transaction of INSERTs for the shell.
std::string insert_script(const std::string& dataset_text) {
  const Json data = Json::parse(dataset_text);
  std::string sql = "BEGIN;\n";
  for (auto name : brevlin::kSavedCollections) {
    const auto list = data.find(name);
    if (list == data.end()) continue;
    std::int64_t seq = 0;
    for (const auto& record : *list) {
      sql += "INSERT INTO items (collection, id, seq, data) VALUES (" + sql_quote(std::string(name)) + "," +
             sql_quote(record["id"].get<std::string>()) + "," + std::to_string(seq++) + "," +
             sql_quote(brevlin::to_json_text(record)) + ");\n";
    }
  }
  sql += "INSERT INTO kv (name, data) VALUES ('settings'," + sql_quote(brevlin::to_json_text(data["settings"])) +
         ");\nCOMMIT;\n";
  return sql;
}

void run_shell(const std::string& command) { must(std::system(command.c_str()) == 0, command); }

void fresh_database(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  must(brevlin::open_db(path).ok(), "open_db " + path);
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("brevlin-bench-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string db_path = (root / "timesheet.db").string();
  const std::string shell_db = (root / "shell.db").string();
  const std::string script_path = (root / "insert.sql").string();

  const std::string dataset = brevlin::bench::make_dataset_text();
  const std::string changed = brevlin::bench::with_one_entry_changed(dataset);
  {
    std::ofstream(script_path, std::ios::binary) << insert_script(dataset);
  }

  brevlin::DbPath path(db_path);
  brevlin::CommandContext context;
  context.db_path = &path;

  const double save_empty = median_ms([&] { fresh_database(db_path); },
                                           [&] { invoke(context, "save_db", {{"data", dataset}}); });
  const double resave = median_ms([&] { invoke(context, "save_db", {{"data", dataset}}); },
                                       [&] { invoke(context, "save_db", {{"data", changed}}); });
  std::size_t loaded_bytes = 0;
  const double load = median_ms([] {}, [&] { loaded_bytes = invoke(context, "load_db", Json::object()).get_ref<const std::string&>().size(); });

  const double shell_insert = median_ms([&] { fresh_database(shell_db); },
                                             [&] { run_shell("sqlite3 '" + shell_db + "' < '" + script_path + "'"); });
  const double shell_select = median_ms(
      [] {}, [&] {
        run_shell("sqlite3 '" + shell_db + "' 'SELECT collection, data FROM items ORDER BY collection, seq' > /dev/null");
      });

  std::printf("data set: %.1f MB sent, %.1f MB loaded\n", dataset.size() / 1e6, loaded_bytes / 1e6);
  std::printf("save_db into an empty database: %7.1f ms (%.2fx the shell's bulk insert)\n", save_empty,
              save_empty / shell_insert);
  std::printf("save_db with one entry changed: %7.1f ms (%.2fx the shell's bulk insert; goal <= 1.00x)\n",
              resave, resave / shell_insert);
  std::printf("load_db:                        %7.1f ms (%.2fx the shell's select; goal <= 1.50x)\n", load,
              load / shell_select);
  std::printf("sqlite3 shell: bulk insert %.1f ms, select %.1f ms\n", shell_insert, shell_select);
  fs::remove_all(root);
  return 0;
}
