#include <gtest/gtest.h>

#include "backup/object_store.h"
#include "backup/sigv4.h"
#include "s3_peer.h"

namespace brevlin {
namespace {

using namespace std::chrono;

system_clock::time_point at(std::int64_t secs, int millis = 0) {
  return system_clock::time_point(seconds(secs) + milliseconds(millis));
}

TEST(SigV4, SignaturesForFixedInputsEqualBotocores) {
  const std::string body_hash = backup::sha256_hex("brevlin R2 test - delete me");
  EXPECT_EQ(body_hash.size(), 64u);
  struct Case {
    std::string account;
    std::string bucket;
    std::string key;
    std::int64_t when;
  };
  const Case cases[] = {
      {"0123456789abcdefABCDEF0123456789", "my-bucket", "brevlin-test.txt", 1709648701},  // R2, mixed case
      {"eu-west-1", "eu.bucket-1", "brevlin.db", 1709648701},
      {"us-east-1", "abc", "folder/brevlin.db", 1735689599},  // 2024-12-31 23:59:59
  };
  for (const auto& c : cases) {
    auto endpoint = backup::resolve_endpoint(c.account, c.bucket, c.key);
    ASSERT_TRUE(endpoint.ok()) << endpoint.error();
    const auto signed_put =
        backup::sign_put({endpoint->host, endpoint->region, c.bucket, c.key, "AKIDEXAMPLE", "wJalrXUtnFEMI/K7MDENG",
                          body_hash, at(c.when, 999)});
    EXPECT_EQ(signed_put.authorization,
              testing::botocore_authorization(endpoint->host, endpoint->region, c.bucket, c.key, "AKIDEXAMPLE",
                                              "wJalrXUtnFEMI/K7MDENG", body_hash, signed_put.amz_date))
        << c.account;
  }
}

TEST(SigV4, CanonicalRequestAndDates) {
  const std::string hash = backup::sha256_hex("");
  EXPECT_EQ(hash, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // 2024-03-05 23:59:59.999 UTC: the request time and the date stamp name the same day.
  const auto signed_put = backup::sign_put({"h.example", "auto", "b", "k", "id", "secret", hash, at(1709683199, 999)});
  EXPECT_EQ(signed_put.amz_date, "20240305T235959Z");
  EXPECT_NE(signed_put.authorization.find("Credential=id/20240305/auto/s3/aws4_request, "), std::string::npos);
  EXPECT_EQ(signed_put.canonical_request,
            "PUT\n/b/k\n\nhost:h.example\nx-amz-content-sha256:" + hash + "\nx-amz-date:20240305T235959Z\n\n"
            "host;x-amz-content-sha256;x-amz-date\n" + hash);
}

TEST(ObjectStoreEndpoint, AccountFieldChoosesTheServiceAndIsChecked) {
  auto r2 = backup::resolve_endpoint("0123456789abcdefABCDEF0123456789", "bucket", "brevlin.db");
  ASSERT_TRUE(r2.ok());
  EXPECT_EQ(r2->base_url, "https://0123456789abcdefABCDEF0123456789.r2.cloudflarestorage.com");
  EXPECT_EQ(r2->region, "auto");
  auto s3 = backup::resolve_endpoint("eu-west-1", "bucket", "brevlin.db");
  ASSERT_TRUE(s3.ok());
  EXPECT_EQ(s3->host, "s3.eu-west-1.amazonaws.com");
  EXPECT_EQ(s3->region, "eu-west-1");
  // 31 or 33 digits, or a g among 32, are regions (and valid ones at that).
  for (const char* account : {"0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                              "0123456789abcdef0123456789abcdeg"}) {
    auto region = backup::resolve_endpoint(account, "bucket", "k");
    ASSERT_TRUE(region.ok()) << account;
    EXPECT_EQ(region->region, account);
  }
  const std::pair<std::string, std::string> bad_accounts[] = {
      {"x.evil.example/", "Account ID / region"}, {"EU-WEST-1", "Account ID / region"},
      {"eu west", "Account ID / region"},          {"a:443@evil", "Account ID / region"},
  };
  for (const auto& [account, field] : bad_accounts) {
    auto refused = backup::resolve_endpoint(account, "bucket", "k");
    ASSERT_FALSE(refused.ok()) << account;
    EXPECT_EQ(refused.error().rfind(field, 0), 0u) << refused.error();
  }
  const std::string too_long(64, 'a');
  for (const std::string& bucket : std::vector<std::string>{"ab", "Bucket", "a..b", "-ab", "ab-", "192.168.1.1",
                                                            "b/../x", "b?x=1", "xn--ab", "b#frag", too_long}) {
    auto refused = backup::resolve_endpoint("eu-west-1", bucket, "k");
    ASSERT_FALSE(refused.ok()) << bucket;
    EXPECT_EQ(refused.error().rfind("Bucket name", 0), 0u) << refused.error();
  }
  for (const char* key : {"", "/k", "a b", "k?x", "k%2F", "k#"}) {
    auto refused = backup::resolve_endpoint("eu-west-1", "bucket", key);
    ASSERT_FALSE(refused.ok()) << key;
    EXPECT_EQ(refused.error().rfind("Object key", 0), 0u) << refused.error();
  }
  EXPECT_FALSE(backup::check_key_id("AKID\r\nX-Injected: 1").ok());
  EXPECT_FALSE(backup::check_key_id("AK ID").ok());
  EXPECT_TRUE(backup::check_key_id("AKIAIOSFODNN7EXAMPLE").ok());
}

}  // namespace
}  // namespace brevlin
