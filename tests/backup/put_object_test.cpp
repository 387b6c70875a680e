#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "backup/mirror.h"
#include "backup/put_object.h"
#include "backup_fixture.h"
#include "s3_peer.h"
#include "shell/dispatch/dispatch.h"
#include "store/meta.h"

namespace brevlin {
namespace {

const char* const kKeyId = "AKIDLOOPBACK";
const char* const kSecret = "loopback/secret+key";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PutObject : public ::testing::Test {
 protected:
  testing::S3Peer peer{kKeyId, kSecret};
};

TEST_F(PutObject, ASignedPutArrivesWhole) {
  std::string body(300000, '\0');
  std::mt19937 random(7);
  for (char& c : body) c = static_cast<char>(random());
  for (const char* account : {"eu-west-1", "0123456789abcdef0123456789ABCDEF"}) {
    auto put = backup::put_object("bucket-1", account, kKeyId, kSecret, "brevlin.db", body, peer.options());
    ASSERT_TRUE(put.ok()) << account << ": " << put.error();
    EXPECT_EQ(peer.stored("bucket-1", "brevlin.db"), body);
  }
  EXPECT_EQ(peer.log(), "bucket-1/brevlin.db 300000 application/octet-stream\n"
                        "bucket-1/brevlin.db 300000 application/octet-stream\n");
}

TEST_F(PutObject, RefusalsAndFailuresComeBackAsText) {
  auto wrong = backup::put_object("bucket-1", "eu-west-1", kKeyId, "not the secret", "k", "x", peer.options());
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(),
            "R2 PUT 403 Forbidden: <?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>SignatureDoesNotMatch</Code>"
            "<Message>signature mismatch</Message></Error>");
  // A field that would change the host or the path never reaches the network.
  auto evil = backup::put_object("bucket-1", "x.evil.example/", kKeyId, kSecret, "k", "x", peer.options());
  ASSERT_FALSE(evil.ok());
  EXPECT_EQ(evil.error().rfind("Account ID / region", 0), 0u);
  auto bucket = backup::put_object("b/../other", "eu-west-1", kKeyId, kSecret, "k", "x", peer.options());
  EXPECT_EQ(bucket.error().rfind("Bucket name", 0), 0u);
  EXPECT_EQ(peer.log(), "");
  // Nobody listening: the HTTP client's text.
  backup::PutOptions closed = peer.options();
  closed.endpoint_override = "https://127.0.0.1:1";
  auto refused = backup::put_object("bucket-1", "eu-west-1", kKeyId, kSecret, "k", "x", closed);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().rfind("Couldn't connect to server", 0), 0u) << refused.error();
  // The system's roots do not vouch for the peer's own certificate.
  backup::PutOptions untrusted = peer.options();
  untrusted.ca_file.clear();
  EXPECT_FALSE(backup::put_object("bucket-1", "eu-west-1", kKeyId, kSecret, "k", "x", untrusted).ok());
}

class TestR2 : public ::testing::Test {
 protected:
  TestR2() : db_path(home.db_path()), options(peer.options()) {
    context.db_path = &db_path;
    context.put_options = &options;
  }
  InvokeReply call(const std::string& name) {
    std::optional<InvokeReply> reply;
    dispatch_command(command_table(), context, {name, Json::object()}, [&](InvokeReply r) { reply = std::move(r); });
    return reply.value_or(InvokeReply{false, Json("no reply")});
  }
  testing::BackupHome home;
  DbPath db_path;
  testing::S3Peer peer{kKeyId, kSecret};
  backup::PutOptions options;
  CommandContext context;
};

TEST_F(TestR2, ChecksTheFieldsInOrderThenWritesTheTestObject) {
  const std::pair<Json, std::string> cases[] = {
      {Json::array(), "Set bucket name first"},
      {{{"r2Bucket", 5}, {"r2AccountId", "eu-west-1"}}, "Set bucket name first"},
      {{{"r2Bucket", "b"}}, "Set Account ID / region"},
      {{{"r2Bucket", "b"}, {"r2AccountId", "eu-west-1"}}, "Set Access Key ID"},
      {{{"r2Bucket", "b"}, {"r2AccountId", "eu-west-1"}, {"r2KeyId", kKeyId}}, "Set Secret Access Key"},
  };
  for (const auto& [meta, text] : cases) {
    home.set_meta(meta);
    EXPECT_EQ(call("test_r2").value, Json(text)) << meta;
  }
  home.set_meta({{"r2Bucket", "bucket-1"}, {"r2AccountId", "eu-west-1"}, {"r2KeyId", kKeyId}});
  ASSERT_TRUE(write_secrets({{"r2Secret", ""}}).ok());
  EXPECT_EQ(call("test_r2").value, Json("Fill all R2 fields first"));
  ASSERT_TRUE(write_secrets({{"r2Secret", kSecret}}).ok());
  auto ok = call("test_r2");
  ASSERT_TRUE(ok.ok) << ok.value;
  EXPECT_EQ(ok.value, Json("R2/S3 ok \xE2\x80\x94 wrote brevlin-test.txt to s3://bucket-1/brevlin-test.txt"));
  EXPECT_EQ(peer.stored("bucket-1", "brevlin-test.txt"), "brevlin R2 test - delete me");
  ASSERT_TRUE(write_secrets({{"r2Secret", "wrong"}}).ok());
  auto refused = call("test_r2");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value.get<std::string>().rfind("R2 PUT 403 Forbidden: <?xml", 0), 0u);
}

// The mirror uploads a snapshot of a 50 MB database; what arrives is the database's bytes.
TEST_F(TestR2, MirrorUploadsALargeDatabaseByteForByte) {
  {
    Db db = home.open();
    ASSERT_TRUE(db.exec("CREATE TABLE blob (b BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 50) INSERT INTO blob SELECT randomblob(1024 * 1024) FROM n;")
                    .ok());
    ASSERT_TRUE(db.exec("PRAGMA wal_checkpoint(TRUNCATE);").ok());
  }
  home.set_meta({{"r2Bucket", "bucket-1"}, {"r2AccountId", "0123456789abcdef0123456789abcdef"}, {"r2KeyId", kKeyId}});
  ASSERT_TRUE(write_secrets({{"r2Secret", kSecret}}).ok());
  backup::UploadQueue uploads(peer.options());
  {
    Db db = home.open();
    ASSERT_TRUE(backup::mirror_database(db, home.db_path(), uploads).ok());
  }
  uploads.wait_idle();
  const std::string file = read_file(home.db_path());
  ASSERT_GT(file.size(), 50u * 1024 * 1024);
  EXPECT_TRUE(peer.stored("bucket-1", "brevlin.db") == file);
}

// Jobs handed over while an upload runs collapse into the newest one, and the last upload
// carries the last state.
TEST_F(TestR2, ANewerJobReplacesAWaitingOne) {
  home.set_meta({{"r2Bucket", "bucket-1"}, {"r2AccountId", "eu-west-1"}, {"r2KeyId", kKeyId}});
  ASSERT_TRUE(write_secrets({{"r2Secret", kSecret}}).ok());
  backup::UploadQueue uploads(peer.options());
  for (int i = 0; i < 10; ++i) uploads.submit({home.db_path(), "bucket-1", "eu-west-1", kKeyId, kSecret});
  uploads.wait_idle();
  std::size_t uploads_seen = 0;
  for (char c : peer.log()) uploads_seen += c == '\n';
  EXPECT_GE(uploads_seen, 1u);
  EXPECT_LT(uploads_seen, 10u);

  for (int i = 0; i < 6; ++i) {
    home.save_clients({i % 2 ? "odd" : "even"});
    Db db = home.open();
    ASSERT_TRUE(backup::mirror_database(db, home.db_path(), uploads).ok());
  }
  uploads.wait_idle();
  const std::string path = (home.home.path() / "uploaded.db").string();
  std::ofstream(path, std::ios::binary) << peer.stored("bucket-1", "brevlin.db");
  EXPECT_EQ(home.clients_in(path), "odd");
}

}  // namespace
}  // namespace brevlin
