#include "backup/backup_info.h"

#include "backup/backup_files.h"

namespace brevlin::backup {
namespace {

Json text_or(const Json& meta, const char* key, const char* fallback) {
  if (meta.is_object()) {
    auto it = meta.find(key);
    if (it != meta.end() && it->is_string()) return *it;
  }
  return Json(fallback);
}

bool is_json(const Json& meta, const char* key, bool value) {
  if (!meta.is_object()) return false;
  auto it = meta.find(key);
  return it != meta.end() && it->is_boolean() && it->get<bool>() == value;
}

Json smtp_port(const Json& meta) {
  if (meta.is_object()) {
    auto it = meta.find("smtpPort");
    if (it != meta.end() && (it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0))) {
      return *it;
    }
  }
  return Json(587);
}

}  // namespace

Json backup_info_reply(const Json& meta, const std::string& db_path) {
  auto files = list_backup_files(backups_dir(db_path)).value_or(std::vector<BackupFile>{});
  sort_newest_first(files);
  Json backups = Json::array();
  for (const auto& file : files) backups.push_back({{"name", file.name}, {"ts", backup_ts(file.mtime)}});
  Json reply = Json::object();
  reply["autoBackup"] = !is_json(meta, "autoBackup", false);
  reply["backups"] = backups;
  reply["budgetNotified"] = meta.is_object() && meta.contains("budgetNotified") ? meta["budgetNotified"] : Json();
  reply["count"] = backups.size();
  reply["emailEnabled"] = is_json(meta, "emailEnabled", true);
  reply["emailFrom"] = text_or(meta, "emailFrom", "");
  reply["emailTls"] = text_or(meta, "emailTls", "starttls");
  reply["emailTo"] = text_or(meta, "emailTo", "");
  reply["lastBackup"] = files.empty() ? Json() : Json(files.front().name);
  reply["r2AccountId"] = text_or(meta, "r2AccountId", "");
  reply["r2Bucket"] = text_or(meta, "r2Bucket", "");
  reply["r2KeyId"] = text_or(meta, "r2KeyId", "");
  reply["r2Secret"] = text_or(meta, "r2Secret", "");
  reply["smtpHost"] = text_or(meta, "smtpHost", "");
  reply["smtpPass"] = text_or(meta, "smtpPass", "");
  reply["smtpPort"] = smtp_port(meta);
  reply["smtpUser"] = text_or(meta, "smtpUser", "");
  reply["syncFolder"] = text_or(meta, "syncFolder", "");
  return reply;
}

}  // namespace brevlin::backup
