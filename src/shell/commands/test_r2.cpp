#include "backup/put_object.h"
#include "shell/commands/commands.h"
#include "store/meta.h"

namespace brevlin {
namespace {

constexpr const char* kTestKey = "brevlin-test.txt";
constexpr const char* kTestBody = "brevlin R2 test - delete me";

}  // namespace

Result<Json> cmd_test_r2(CommandCall& call) {
  auto db = open_db(*call.path);
  if (!db) return fail(db.error());
  const Json meta = load_meta_with_secrets(*db);
  const auto text = [&](const char* key) -> const Json* {
    if (!meta.is_object()) return nullptr;
    auto it = meta.find(key);
    return it != meta.end() && it->is_string() ? &*it : nullptr;
  };
  const Json* bucket = text("r2Bucket");
  if (bucket == nullptr) return fail("Set bucket name first");
  const Json* account = text("r2AccountId");
  if (account == nullptr) return fail("Set Account ID / region");
  const Json* key_id = text("r2KeyId");
  if (key_id == nullptr) return fail("Set Access Key ID");
  const Json* secret = text("r2Secret");
  if (secret == nullptr) return fail("Set Secret Access Key");
  for (const Json* value : {bucket, account, key_id, secret}) {
    if (value->get_ref<const std::string&>().empty()) return fail("Fill all R2 fields first");
  }
  if (auto put = backup::put_object(*bucket, *account, *key_id, *secret, kTestKey, kTestBody, put_options(call));
      !put) {
    return fail(put.error());
  }
  return Json("R2/S3 ok \xE2\x80\x94 wrote brevlin-test.txt to s3://" + bucket->get<std::string>() + "/brevlin-test.txt");
}

}  // namespace brevlin
