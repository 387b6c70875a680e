// The embedded assets as the scheme serves them: decompression, MIME types, the page policy
// with its script hashes, and the generator's inline-script extraction.
#include <gtest/gtest.h>

#include "shell/app_context.h"
#include "shell/asset_server.h"
#include "shell/brotli.h"
#include "shell/script_hashes.h"
#include "shell_fixture.h"

namespace brevlin::shell {
namespace {

TEST(InlineScripts, TakesOnlyScriptsWithoutSrcVerbatim) {
  const std::string html =
      "<!doctype html><html><head><SCRIPT>probe();</SCRIPT>"
      "<script type=\"module\" crossorigin src=\"./assets/index-1.js\"></script>"
      "<script data-src=\"x\">\n  second(\"</p>\");\n</script>"
      "<scripts>not a script</scripts><script src='a.js' >ignored()</script>"
      "<script type=\"text/x\" title=\"src=no\">third()</script></head></html>";
  EXPECT_EQ(inline_scripts(html),
            (std::vector<std::string>{"probe();", "\n  second(\"</p>\");\n", "third()"}));
  EXPECT_TRUE(inline_scripts("<p>no scripts</p><script>unterminated").empty());
}

TEST(CspScriptHash, IsBase64OfSha256InPolicyForm) {
  // Known SHA-256 digests: of "" and of "alert(1)".
  EXPECT_EQ(csp_script_hash(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(csp_script_hash("alert(1)"), "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
}

TEST(Base64, RoundTripsAndRefusesForeignCharacters) {
  for (const std::string& raw : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                std::string("\0\xff\x10 binary", 10)}) {
    std::string back;
    ASSERT_TRUE(base64_decode(base64_encode(raw), back));
    EXPECT_EQ(back, raw);
  }
  std::string out;
  EXPECT_FALSE(base64_decode("ab$d", out));
  EXPECT_FALSE(base64_decode("abc", out));
  EXPECT_FALSE(base64_decode("a=bc", out));
}

TEST(Brotli, RoundTripsAndRefusesDamagedOrMisSizedData) {
  const std::string raw(100000, 'x');
  const std::string packed = brotli_compress(raw);
  ASSERT_LT(packed.size(), raw.size());
  EXPECT_EQ(brotli_decompress(packed, raw.size()), raw);
  EXPECT_FALSE(brotli_decompress(packed, raw.size() - 1));
  EXPECT_FALSE(brotli_decompress(packed, raw.size() + 1));
  EXPECT_FALSE(brotli_decompress(packed.substr(0, packed.size() / 2), raw.size()));
}

class AssetServer : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_ = testing::make_fixture_assets({
        {"/index.html", "<html><head><script>probe()</script><script type=module src=./assets/index-a.js></script>"
                        "</head><body></body></html>"},
        {"/assets/index-a.js", "console.log('ui')"},
        {"/assets/index-a.css", "body{}"},
        {"/favicon.svg", "<svg/>"},
        {"/fonts/x.woff2", "w"},
        {"/data.bin", "b"},
    });
    context_ = build_app_context(fixture_->record);
  }
  std::unique_ptr<testing::FixtureAssets> fixture_;
  AppContext context_;
};

TEST_F(AssetServer, ServesEachFileDecompressedWithItsMimeType) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/index.html", "text/html"},
      {"/assets/index-a.js", "text/javascript"},
      {"/assets/index-a.css", "text/css"},
      {"/favicon.svg", "image/svg+xml"},
      {"/fonts/x.woff2", "font/woff2"},
      {"/data.bin", "application/octet-stream"},
  };
  for (const auto& [path, mime] : cases) {
    const AssetResponse response = serve_asset(context_, path);
    EXPECT_EQ(response.status, 200) << path;
    EXPECT_EQ(response.mime, mime) << path;
  }
  EXPECT_EQ(serve_asset(context_, "/assets/index-a.js").body, "console.log('ui')");
  EXPECT_EQ(serve_asset(context_, "/").body, serve_asset(context_, "/index.html").body);
  EXPECT_EQ(serve_asset(context_, "").status, 200);
}

TEST_F(AssetServer, PagePolicyListsTheScriptAssetAndThePageProbe) {
  const AssetResponse page = serve_asset(context_, "/index.html");
  std::string policy;
  for (const auto& [name, value] : page.headers) {
    if (name == "Content-Security-Policy") policy = value;
  }
  EXPECT_EQ(policy,
            "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
            "connect-src 'self' http://127.0.0.1:45123; base-uri 'none'; form-action 'none'; script-src 'self' " +
                csp_script_hash("console.log('ui')") + " " + csp_script_hash("probe()"));
  // Non-page responses carry no policy of their own.
  for (const auto& [name, value] : serve_asset(context_, "/assets/index-a.js").headers) {
    EXPECT_NE(name, "Content-Security-Policy");
  }
}

TEST_F(AssetServer, UnknownPathsAndDamagedAssetsAreErrors) {
  EXPECT_EQ(serve_asset(context_, "/missing.js").status, 404);
  EXPECT_EQ(serve_asset(context_, "/assets/../index.html").status, 404);
  context_.assets.assets[0].raw_size += 1;  // no longer matches its compressed bytes
  EXPECT_EQ(serve_asset(context_, context_.assets.assets[0].path).status, 500);
}

TEST(AppContext, HoldsTheIdentityAndTheWindow) {
  const AppContext context = build_app_context({});
  EXPECT_EQ(context.product_name, "brevlin");
  EXPECT_EQ(context.version, "0.4.11");
  EXPECT_EQ(context.identifier, "app.brevlin.desktop");
  EXPECT_EQ(context.window.label, "main");
  EXPECT_EQ(context.window.title, "brevlin \u2014 timesheet.db");
  EXPECT_EQ(context.window.url, "brevlin://app/index.html");
  EXPECT_EQ(std::make_pair(context.window.width, context.window.height), std::make_pair(1080, 720));
  EXPECT_EQ(std::make_pair(context.window.min_width, context.window.min_height), std::make_pair(860, 600));
  // The page may drive the updater and the process, nothing of the shortcut or window state.
  EXPECT_EQ(context.page_facilities, (std::set<std::string>{"process.exit", "process.relaunch",
                                                             "updater.check", "updater.download_and_install"}));
}

}  // namespace
}  // namespace brevlin::shell
