#include "backup_fixture.h"

#include <fcntl.h>

#include <fstream>
#include <stdexcept>

#include "sqlite_cli.h"
#include "store/dataset_save.h"
#include "store/meta.h"

namespace brevlin::testing {

BackupHome::BackupHome() : db_path_(home.db_path()) { (void)open(); }

Db BackupHome::open() const {
  auto db = open_db(db_path_);
  if (!db) throw std::runtime_error(db.error());
  return std::move(*db);
}

void BackupHome::save_clients(std::initializer_list<const char*> names) {
  Json clients = Json::array();
  int i = 0;
  for (const char* name : names) clients.push_back({{"id", "c" + std::to_string(i++)}, {"name", name}});
  Db db = open();
  if (auto saved = save_dataset(db, to_json_text({{"clients", clients}})); !saved) throw std::runtime_error(saved.error());
}

std::string BackupHome::clients_in(const std::string& file) const {
  return sqlite3_cli(file, "SELECT group_concat(json_extract(data, '$.name'), ',') FROM "
                           "(SELECT data FROM items WHERE collection = 'clients' ORDER BY seq);");
}

void BackupHome::set_meta(const Json& meta) {
  Db db = open();
  if (auto saved = save_meta_row(db, meta); !saved) throw std::runtime_error(saved.error());
}

std::string BackupHome::place_backup(const std::string& name, std::int64_t secs, long nsec) const {
  std::filesystem::create_directories(backups());
  const std::string path = backups() + "/" + name;
  std::ofstream(path) << "old";
  set_mtime(path, secs, nsec);
  return path;
}

std::vector<std::string> BackupHome::backup_names() const {
  std::vector<std::string> names;
  for (const auto& file : backup::list_backup_files(backups()).value_or(std::vector<backup::BackupFile>{})) {
    names.push_back(file.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

InvokeReply call_command(CommandContext& context, const std::string& name, Json args) {
  std::optional<InvokeReply> reply;
  if (!dispatch_command(command_table(), context, {name, std::move(args)}, [&](InvokeReply r) { reply = std::move(r); })) {
    return {false, Json("not dispatched")};
  }
  return reply.value_or(InvokeReply{false, Json("no reply")});
}

void set_mtime(const std::string& path, std::int64_t secs, long nsec) {
  const timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(secs), nsec}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat " + path);
}

timespec mtime_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("stat " + path);
  return info.st_mtim;
}

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace brevlin::testing
