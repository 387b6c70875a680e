#include <gtest/gtest.h>

#include <fstream>

#include "backup/restore.h"
#include "backup/run_backup.h"
#include "backup_fixture.h"
#include "sqlite_cli.h"
#include "store/restore_note.h"

namespace brevlin {
namespace {

using testing::BackupHome;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CleanBackupName, KeepsLettersDigitsAndThreeMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"brevlin-backup-1.db", "brevlin-backup-1.db"},
      {"../timesheet.db", "..timesheet.db"},
      {"brevlin backup/1.db", "brevlinbackup1.db"},
      {"caf\xC3\xA9_\xD9\xA3.db", "caf\xC3\xA9_\xD9\xA3.db"},        // é and ARABIC-INDIC DIGIT THREE stay
      {"\xE2\x85\xA0\xC2\xB2", "\xE2\x85\xA0\xC2\xB2"},              // Nl (Ⅰ) and No (²) stay
      {"a\\b:c*?\"<>|\n\t\xE2\x80\x94", "abc"},                       // punctuation, controls, dash
      {"x\xFFy", "xy"},                                               // invalid UTF-8 leaves nothing
      {"", ""},
  };
  for (const auto& [name, cleaned] : cases) EXPECT_EQ(backup::clean_backup_name(name), cleaned) << name;
}

class Restore : public ::testing::Test {
 protected:
  std::string backup_now() {
    Db db = home.open();
    auto made = backup::run_backup(db, home.db_path(), true, uploads);
    if (!made) throw std::runtime_error(made.error());
    return *made;
  }
  BackupHome home;
  backup::UploadQueue uploads;
};

TEST_F(Restore, RestoresAListedBackupThroughSqlite) {
  home.save_clients({"Old"});
  const std::string name = backup_now();
  const std::string file = home.backups() + "/" + name;
  testing::set_mtime(file, 1700000000, 123456789);
  home.save_clients({"New", "Newer"});
  // A connection opened before the restore (the capture server's, say) sees the restored data.
  Db bystander = home.open();

  ASSERT_TRUE(backup::restore_backup(home.db_path(), name).ok());
  EXPECT_EQ(home.clients_in(home.db_path()), "Old");
  EXPECT_EQ(testing::sqlite3_cli(home.db_path(), "PRAGMA integrity_check;"), "ok");
  EXPECT_EQ(testing::sqlite3_cli(home.db_path(), "PRAGMA journal_mode;"), "wal");
  auto names = bystander.prepare("SELECT json_extract(data, '$.name') FROM items WHERE collection = 'clients';");
  ASSERT_TRUE(names.ok());
  ASSERT_TRUE(*names->step());
  EXPECT_EQ(*names->text(0), "Old");
  EXPECT_FALSE(*names->step());
  const timespec restored = testing::mtime_of(home.db_path());
  EXPECT_EQ(restored.tv_sec, 1700000000);
  EXPECT_EQ(read_file(restore_note_path(home.db_path())), name);
  EXPECT_EQ(home.clients_in(file), "Old");  // the backup itself is unchanged

  // A second restore replaces the note.
  home.save_clients({"Later"});
  const std::string second = backup_now();
  ASSERT_TRUE(backup::restore_backup(home.db_path(), second).ok());
  EXPECT_EQ(read_file(restore_note_path(home.db_path())), second);
}

TEST_F(Restore, RefusesWhatIsNotAGoodBrevlinDatabase) {
  home.save_clients({"Live"});
  std::filesystem::create_directories(home.backups());
  const auto put = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(home.backups() + "/" + name, std::ios::binary) << bytes;
  };
  put("brevlin-backup-empty.db", "");
  put("brevlin-backup-text.db", std::string(5000, 'x'));
  std::filesystem::create_directories(home.backups() + "/brevlin-backup-folder.db");
  {
    auto other = Db::open_file(home.backups() + "/brevlin-backup-other.db");
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other->exec("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x');").ok());
  }
  // A real backup whose middle has been overwritten.
  home.save_clients({"Soon corrupt"});
  const std::string good = backup_now();
  std::filesystem::rename(home.backups() + "/" + good, home.backups() + "/brevlin-backup-torn.db");
  {
    std::fstream torn(home.backups() + "/brevlin-backup-torn.db", std::ios::in | std::ios::out | std::ios::binary);
    torn.seekp(4096 + 8);
    torn << std::string(3000, '\x7f');
  }
  home.save_clients({"Live"});

  struct Case {
    std::string name;
    std::string error_start;
  };
  const Case cases[] = {
      {"brevlin-backup-missing.db", "No such file or directory (os error 2)"},
      {"", "the source path is neither a regular file nor a symlink to a regular file"},
      {"..", "the source path is neither a regular file nor a symlink to a regular file"},
      {"brevlin-backup-folder.db", "the source path is neither a regular file nor a symlink to a regular file"},
      {"brevlin-backup-empty.db", "brevlin-backup-empty.db is not a brevlin database: it holds no items and kv tables"},
      {"brevlin-backup-text.db", "brevlin-backup-text.db is not a brevlin database: file is not a database"},
      {"brevlin-backup-other.db", "brevlin-backup-other.db is not a brevlin database: it holds no items and kv tables"},
      {"brevlin-backup-torn.db", "brevlin-backup-torn.db is not a brevlin database: "},
  };
  for (const auto& c : cases) {
    auto refused = backup::restore_backup(home.db_path(), c.name);
    ASSERT_FALSE(refused.ok()) << c.name;
    EXPECT_EQ(refused.error().substr(0, c.error_start.size()), c.error_start) << c.name << ": " << refused.error();
    EXPECT_EQ(home.clients_in(home.db_path()), "Live") << c.name;
    EXPECT_FALSE(std::filesystem::exists(restore_note_path(home.db_path()))) << c.name;
  }
}

}  // namespace
}  // namespace brevlin
