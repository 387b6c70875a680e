// The updater against a loopback HTTPS server (openssl s_server) with a test certificate,
// and packages signed at run time with minisign.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "shell/script_hashes.h"
#include "shell/updater/minisign.h"
#include "shell/updater/update_manifest.h"
#include "shell/updater/updater.h"
#include "support/free_port.h"

extern char** environ;

namespace brevlin::shell {
namespace {

namespace fs = std::filesystem;

int run(const std::string& command) { return std::system(command.c_str()); }

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

bool accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Keys, certificate and a web root in a temporary folder; one HTTPS server per test.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brevlin-updater-XXXXXX";
    dir_ = mkdtemp(pattern);
    const std::string d = dir_.string();
    ASSERT_EQ(run("cd " + d + " && minisign -G -W -p key.pub -s key.sec >/dev/null && "
                  "minisign -G -W -p other.pub -s other.sec >/dev/null && "
                  "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                  "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout tls.key -out tls.pem 2>/dev/null"),
              0);
    pubkey_ = base64_encode(read(dir_ / "key.pub"));
    port_ = testing::free_port();
    fs::create_directories(dir_ / "www");
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    const std::string cert = (dir_ / "tls.pem").string();
    const std::string key = (dir_ / "tls.key").string();
    std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-WWW", "-accept", accept, "-cert", cert, "-key", key};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, (dir_ / "www").c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawnp(&server_, "openssl", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 100 && !accepts(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(accepts(port_));

    target_ = dir_ / "bin" / "brevlin";
    write(target_, "old executable");
    fs::permissions(target_, fs::perms(0755));
  }

  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

  // Publishes `package` under /pkg/<name>, signed with `key` ("key" or "other"), and a
  // manifest naming it. `legacy` signs in the legacy form.
  void publish(const std::string& version, const std::string& package, const std::string& key = "key",
               bool legacy = false, bool signed_package = true) {
    const fs::path file = dir_ / "www" / "pkg" / ("brevlin-" + version);
    write(file, package);
    Json manifest = {{"version", version}, {"notes", "Fixes"}, {"pub_date", "2026-12-01T00:00:00Z"},
                     {"url", url("/pkg/brevlin-" + version)}};
    if (signed_package) {
      ASSERT_EQ(run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + (dir_ / (key + ".sec")).string() +
                    " -m " + file.string() + " -x " + file.string() + ".minisig -t 'brevlin " + version + "' >/dev/null"),
                0);
      manifest["signature"] = base64_encode(read(file.string() + ".minisig"));
    }
    write(dir_ / "www" / "updates" / "latest.json", manifest.dump());
  }

  Updater updater(const std::string& ca_bundle_override = "-") const {
    return Updater(UpdaterSettings{url("/updates/latest.json"), pubkey_, "0.4.11", target_.string(),
                                   ca_bundle_override == "-" ? (dir_ / "tls.pem").string() : ca_bundle_override});
  }

  fs::path dir_;
  std::string pubkey_;
  int port_ = 0;
  pid_t server_ = 0;
  fs::path target_;
};

TEST_F(UpdaterTest, InstallsAGoodNewerPackageInPlaceOfTheExecutable) {
  publish("0.5.0", "new executable");
  Updater u = updater();
  auto offered = u.check();
  ASSERT_TRUE(offered.ok()) << offered.error();
  ASSERT_TRUE(offered->has_value());
  EXPECT_EQ((*offered)->version, "0.5.0");
  EXPECT_EQ(Updater::describe(**offered), (Json{{"version", "0.5.0"}, {"notes", "Fixes"}, {"pub_date", "2026-12-01T00:00:00Z"}}));
  const Status installed = u.download_and_install("0.5.0");
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(read(target_), "new executable");
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms(0755));
  // Nothing is left beside the executable.
  EXPECT_EQ(std::distance(fs::directory_iterator(target_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(UpdaterTest, InstallsALegacySignedPackage) {
  publish("1.0.0", "legacy signed", "key", true);
  Updater u = updater();
  ASSERT_TRUE(u.check().ok());
  const Status installed = u.download_and_install("1.0.0");
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(read(target_), "legacy signed");
}

TEST_F(UpdaterTest, RefusesBadlySignedOrUnsignedPackages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"other", "the update package was signed with another key"},
      {"tampered", "the update package's signature does not verify"},
      {"unsigned", "the update package is not signed"},
  };
  for (const auto& [how, error] : cases) {
    if (how == "other") publish("0.5.0", "evil", "other");
    if (how == "unsigned") publish("0.5.0", "evil", "key", false, false);
    if (how == "tampered") {
      publish("0.5.0", "good");
      write(dir_ / "www" / "pkg" / "brevlin-0.5.0", "evil");
    }
    Updater u = updater();
    ASSERT_TRUE(u.check().ok()) << how;
    const Status installed = u.download_and_install("0.5.0");
    ASSERT_FALSE(installed.ok()) << how;
    EXPECT_EQ(installed.error(), error) << how;
    EXPECT_EQ(read(target_), "old executable") << how;
  }
}

TEST_F(UpdaterTest, AnOlderOrEqualVersionIsNotOfferedNorInstalled) {
  for (const std::string version : {"0.4.10", "0.4.11", "0.4.11-beta.1"}) {
    publish(version, "older");
    Updater u = updater();
    auto offered = u.check();
    ASSERT_TRUE(offered.ok()) << offered.error();
    EXPECT_FALSE(offered->has_value()) << version;
    const Status installed = u.download_and_install(version);
    ASSERT_FALSE(installed.ok());
    EXPECT_EQ(installed.error(), "no update " + version + " was offered; check for updates first");
    EXPECT_EQ(read(target_), "old executable");
  }
}

TEST_F(UpdaterTest, AnUntrustedServerOrMissingManifestFailsTheCheck) {
  publish("0.5.0", "new");
  Updater system_roots = updater("");
  auto untrusted = system_roots.check();
  ASSERT_FALSE(untrusted.ok());
  EXPECT_NE(untrusted.error().find("certificate"), std::string::npos) << untrusted.error();
  fs::remove(dir_ / "www" / "updates" / "latest.json");
  Updater u = updater();
  EXPECT_FALSE(u.check().ok());
}

TEST(Minisign, ChecksKeyIdSignatureAndTrustedComment) {
  char pattern[] = "/tmp/brevlin-minisign-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::string d = dir.string();
  write(dir / "data", "payload");
  ASSERT_EQ(run("cd " + d + " && minisign -G -W -p k.pub -s k.sec >/dev/null && "
                "minisign -S -s k.sec -m data -t 'trusted' >/dev/null"),
            0);
  const std::string pub = base64_encode(read(dir / "k.pub"));
  const std::string sig_text = read(dir / "data.minisig");
  EXPECT_TRUE(verify_minisign("payload", pub, base64_encode(sig_text)).ok());
  EXPECT_EQ(verify_minisign("payloaD", pub, base64_encode(sig_text)).error(),
            "the update package's signature does not verify");
  // Changing the trusted comment breaks the global signature.
  std::string swapped = sig_text;
  swapped.replace(swapped.find("trusted comment: trusted"), 24, "trusted comment: trustee");
  EXPECT_EQ(verify_minisign("payload", pub, base64_encode(swapped)).error(),
            "the update package's trusted comment signature does not verify");
  EXPECT_EQ(verify_minisign("payload", pub, base64_encode("garbage")).error(),
            "the update package's signature is not a minisign signature");
  EXPECT_EQ(verify_minisign("payload", base64_encode("nope"), base64_encode(sig_text)).error(),
            "the update public key is not a minisign public key");
  EXPECT_EQ(verify_minisign("payload", pub, "").error(), "the update package is not signed");
  fs::remove_all(dir);
}

TEST(UpdateManifest, ParsesFieldsAndRefusesBadManifests) {
  auto m = parse_update_manifest(
      R"({"version":"v1.2.3","notes":"n","pub_date":"d","url":"https://h/p","signature":"c2ln"})");
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_EQ(std::tie(m->version, m->notes, m->pub_date, m->url, m->signature),
            std::make_tuple(std::string("v1.2.3"), std::string("n"), std::string("d"), std::string("https://h/p"),
                            std::string("c2ln")));
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"({"url":"https://h/p"})", "invalid update manifest: missing \"version\""},
      {R"({"version":"1.0.0"})", "invalid update manifest: missing \"url\""},
      {R"({"version":1,"url":"https://h/p"})", "invalid update manifest: \"version\" is not a string"},
      {R"({"version":"one","url":"https://h/p"})", "invalid update manifest: \"one\" is not a version"},
      {R"({"version":"1.0.0","url":"http://h/p"})", "invalid update manifest: the package URL is not HTTPS"},
      {"[]", "invalid update manifest: not a JSON object"},
  };
  for (const auto& [text, error] : bad) EXPECT_EQ(parse_update_manifest(text).error(), error) << text;
  EXPECT_EQ(parse_update_manifest("{").error().rfind("invalid update manifest: ", 0), 0u);
}

TEST(CompareVersions, OrdersReleasesAndPreReleases) {
  const std::vector<std::tuple<std::string, std::string, int>> cases = {
      {"0.4.11", "0.4.11", 0},  {"0.4.12", "0.4.11", 1},      {"0.4.9", "0.4.11", -1}, {"1.0.0", "0.99.99", 1},
      {"v0.5.0", "0.4.11", 1},  {"0.5.0-beta", "0.5.0", -1},  {"0.5.0-b", "0.5.0-a", 1},
      {"0.5.0+build", "0.5.0", 0},
      // Pre-release fields: numbers by value, numbers before words, more fields after fewer.
      {"1.0.0-rc.10", "1.0.0-rc.9", 1}, {"1.0.0-2", "1.0.0-10", -1}, {"1.0.0-alpha.beta", "1.0.0-alpha.1", 1},
      {"1.0.0-alpha.1", "1.0.0-alpha", 1}, {"1.0.0-rc.1+b2", "1.0.0-rc.1", 0},
  };
  for (const auto& [a, b, order] : cases) {
    const auto got = compare_versions(a, b);
    ASSERT_TRUE(got) << a << " " << b;
    EXPECT_EQ(*got, order) << a << " vs " << b;
  }
  for (const std::string bad : {"", "1", "1.2", "1.2.3.4", "1.x.3", "1.2.3-", "-1.2.3"}) {
    EXPECT_FALSE(compare_versions(bad, "1.0.0")) << bad;
  }
}

}  // namespace
}  // namespace brevlin::shell
