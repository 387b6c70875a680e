// Backups of a 100 MB database, measured in one run:
//  1. run_backup (forced) against the sqlite3 shell's .backup of the same file (ratio);
//  2. a save_db through the dispatcher while the start-up thread backs that database up;
//  3. kill -9 of a child process in the middle of backups, restores and sync copies, at
//     random moments: afterwards the live database passes integrity_check and holds the data
//     of before or after, and every file under a backup's or the sync copy's name is whole.
// Usage: brevlin_bench_backup   (the child mode `child KIND HOME` is its own re-entry)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backup/backup_files.h"
#include "backup/mirror.h"
#include "backup/restore.h"
#include "backup/run_backup.h"
#include "backup/snapshot.h"
#include "backup/startup_backup.h"
#include "shell/dispatch/dispatch.h"
#include "store/dataset_save.h"
#include "store/db.h"
#include "store/meta.h"
#include "bench_timing.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using brevlin::Db;
using brevlin::Json;

namespace {

using brevlin::bench::median_ms;
using brevlin::bench::ms_since;
using brevlin::bench::must;

std::string db_path_in(const fs::path& home) { return (home / "Documents" / "brevlin" / "timesheet.db").string(); }

// ~100 MB of rows, as a heavy user's database would hold them. They are timeline blocks, the
// one collection a save leaves alone: a save that replaced 100 MB of entries would spend its
// time deleting and writing them, whatever a backup beside it does, and the figure below is
// about what the backup does to the save.
void fill(const std::string& db_path, int rows) {
  auto db = brevlin::open_db(db_path);
  must(db.ok(), "open");
  must(db->exec("BEGIN;").ok(), "begin");
  auto insert = db->prepare("INSERT INTO items (collection, id, seq, data) VALUES ('timeline', ?1, ?2, ?3)");
  must(insert.ok(), "prepare");
  std::mt19937 random(1);
  std::string note(3900, 'x');
  for (int i = 0; i < rows; ++i) {
    for (char& c : note) c = static_cast<char>('a' + random() % 26);
    const std::string id = "tl" + std::to_string(i);
    insert->bind(1, id).bind(2, static_cast<std::int64_t>(i)).bind(3, "{\"id\":\"" + id + "\",\"note\":\"" + note + "\"}");
    must(insert->run().ok(), "insert");
  }
  must(db->exec("COMMIT; PRAGMA wal_checkpoint(TRUNCATE);").ok(), "commit");
}

std::string integrity(const std::string& file) {
  sqlite3* raw = nullptr;
  const std::string uri = "file:" + file + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    sqlite3_close(raw);
    return "cannot open";
  }
  sqlite3_stmt* stmt = nullptr;
  std::string result = "no result";
  if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check;", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  } else {
    result = sqlite3_errmsg(raw);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  return result;
}

std::string marker_of(const std::string& db_path) {
  auto db = Db::open_file(db_path);
  if (!db) return "cannot open";
  auto stmt = db->prepare("SELECT data FROM kv WHERE name = 'settings'");
  if (!stmt) return "no statement";
  auto row = stmt->step();
  if (!row || !*row) return "none";
  return std::string(stmt->text(0).value_or("null"));
}

void compare_with_shell(const std::string& db_path, const fs::path& home) {
  brevlin::backup::UploadQueue uploads;
  const double ours = median_ms([&] { fs::remove_all(brevlin::backup::backups_dir(db_path)); }, [&] {
    auto db = brevlin::open_db(db_path);
    must(db.ok(), "open");
    auto made = brevlin::backup::run_backup(*db, db_path, true, uploads);
    must(made.ok(), made.ok() ? "" : made.error());
  });
  const std::string out = (home / "shell-copy.db").string();
  const std::string command = "sqlite3 '" + db_path + "' \".backup '" + out + "'\"";
  const double shell = median_ms([&] { fs::remove(out); },
                                 [&] { must(std::system(command.c_str()) == 0, "sqlite3 .backup"); });
  std::printf("run_backup of %.0f MB: %.0f ms; sqlite3 .backup: %.0f ms; ratio %.2f (at most 1.5)\n",
              static_cast<double>(fs::file_size(db_path)) / 1e6, ours, shell, ours / shell);
}

// One save_db of a small data set through the dispatcher, as the page sends it, timed.
double timed_save(brevlin::DbPath& path, brevlin::backup::UploadQueue& uploads, const std::string& client) {
  brevlin::CommandContext context;
  context.db_path = &path;
  context.uploads = &uploads;
  const Json data = {{"clients", {{{"id", "c1"}, {"name", client}}}}, {"settings", {{"m", 1}}}};
  const auto start = Clock::now();
  std::optional<brevlin::InvokeReply> reply;
  brevlin::dispatch_command(brevlin::command_table(), context, {"save_db", {{"data", data.dump()}}},
                            [&](brevlin::InvokeReply r) { reply = std::move(r); });
  const double took = ms_since(start);
  must(reply && reply->ok, "save_db failed");
  return took;
}

void save_during_startup_backup(const std::string& db_path) {
  fs::remove_all(brevlin::backup::backups_dir(db_path));
  brevlin::DbPath path(db_path);
  brevlin::backup::UploadQueue uploads;
  brevlin::backup::StartupBackupOptions options;
  options.delay = std::chrono::milliseconds(0);
  options.log_path = (fs::path(db_path).parent_path() / "startup.log").string();
  options.uploads = &uploads;
  std::jthread startup([&](std::stop_token stop) { brevlin::backup::run_startup_diagnostic(path, stop, options); });
  // Wait until the snapshot is being written, then save.
  const std::string folder = brevlin::backup::backups_dir(db_path);
  bool copying = false;
  for (int i = 0; i < 20000 && !copying; ++i) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) copying |= entry.path().filename().string()[0] == '.';
    if (!copying) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  must(copying, "the start-up backup never started copying");
  const double took = timed_save(path, uploads, "During");
  bool still_copying = false;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) still_copying |= entry.path().filename().string()[0] == '.';
  startup.join();
  // The same save with no backup beside it (and a fresh one in the folder, so it makes none).
  const double alone = timed_save(path, uploads, "Alone");
  std::printf("save_db during the start-up backup: %.1f ms (goal: <= 200 ms; backup still running at its end: %s); "
              "the same save alone: %.1f ms\n",
              took, still_copying ? "yes" : "no", alone);
}

// The child: loops one kind of work until it is killed.
int child(const std::string& kind, const fs::path& home) {
  setenv("HOME", home.c_str(), 1);
  const std::string db_path = db_path_in(home);
  brevlin::backup::UploadQueue uploads;
  for (int i = 0;; ++i) {
    auto db = brevlin::open_db(db_path);
    if (!db) return 1;
    if (kind == "backup") {
      (void)brevlin::backup::run_backup(*db, db_path, true, uploads);
    } else if (kind == "sync") {
      (void)brevlin::backup::mirror_database(*db, db_path, uploads);
    } else {
      (void)brevlin::backup::restore_backup(db_path, i % 2 ? "brevlin-backup-1.db" : "brevlin-backup-2.db");
    }
  }
}

void set_marker(const std::string& db_path, const std::string& marker) {
  auto db = brevlin::open_db(db_path);
  must(db.ok(), "open");
  must(brevlin::save_dataset(*db, R"({"clients":[],"settings":{"m":")" + marker + "\"}}").ok(), "save marker");
}

void kill_test(const fs::path& home, const char* self) {
  const std::string db_path = db_path_in(home);
  const std::string folder = brevlin::backup::backups_dir(db_path);
  const std::string sync = (home / "Sync").string();
  // Two known backups to restore between, and the sync folder in the Meta.
  fs::remove_all(folder);
  fs::create_directories(folder);
  brevlin::backup::UploadQueue uploads;
  for (const char* which : {"1", "2"}) {
    set_marker(db_path, which);
    auto db = brevlin::open_db(db_path);
    must(db.ok(), "open");
    must(brevlin::backup::snapshot_database(*db, db_path, folder + "/brevlin-backup-" + which + ".db").ok(), "seed");
  }
  {
    auto db = brevlin::open_db(db_path);
    must(brevlin::save_meta_row(*db, {{"syncFolder", sync}}).ok(), "meta");
  }
  std::mt19937 random(42);
  const char* kinds[] = {"backup", "restore", "sync"};
  int killed = 0;
  int sound = 0;
  for (int round = 0; round < 50; ++round) {
    const char* kind = kinds[round % 3];
    const std::string before = marker_of(db_path);
    const pid_t pid = fork();
    if (pid == 0) {
      execl(self, self, "child", kind, home.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 700));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ++killed;
    bool ok = integrity(db_path) == "ok";
    const std::string after = marker_of(db_path);
    ok = ok && (after == before || after == R"({"m":"1"})" || after == R"({"m":"2"})");
    for (const auto& file : brevlin::backup::list_backup_files(folder).value_or(std::vector<brevlin::backup::BackupFile>{})) {
      ok = ok && integrity(file.path) == "ok";
    }
    if (fs::exists(sync + "/brevlin.db")) ok = ok && integrity(sync + "/brevlin.db") == "ok";
    if (!ok) std::fprintf(stderr, "round %d (%s): damage found\n", round, kind);
    sound += ok ? 1 : 0;
    // Keep the two seeds and at most a few others, so rounds stay alike.
    for (const auto& file : brevlin::backup::list_backup_files(folder).value_or(std::vector<brevlin::backup::BackupFile>{})) {
      if (file.name != "brevlin-backup-1.db" && file.name != "brevlin-backup-2.db") fs::remove(file.path);
    }
  }
  std::printf("kill -9 during backups, restores and sync copies: %d kills, %d left everything whole\n", killed, sound);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "child") return child(argv[2], argv[3]);
  char folder[] = "/tmp/brevlin-backup-bench-XXXXXX";
  must(mkdtemp(folder) != nullptr, "mkdtemp");
  const fs::path home = folder;
  setenv("HOME", home.c_str(), 1);
  const std::string db_path = db_path_in(home);
  fill(db_path, 25000);
  compare_with_shell(db_path, home);
  save_during_startup_backup(db_path);
  kill_test(home, argv[0]);
  fs::remove_all(home);
  return 0;
}
