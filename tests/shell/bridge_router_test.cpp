// The native end of the bridge: who may call, how calls reach the dispatcher and the shell's
// facilities, and that every call is answered once.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "shell/bridge_router.h"
#include "shell/dispatch/command_workers.h"
#include "shell/dispatch/database_thread.h"
#include "shell/commands/commands.h"
#include "shell/dispatch/reply_deflate.h"
#include "store/dataset_load.h"
#include "store/db.h"
#include "support/fake_opener.h"
#include "support/inflate.h"
#include "support/reply_thread.h"
#include "support/temp_home.h"

namespace brevlin::shell {
namespace {

class FakeShell : public ShellFacilities {
 public:
  void check_update(std::function<void(Result<Json>)> done) override {
    calls.push_back("check");
    done(Json{{"version", "9.9.9"}});
  }
  void download_and_install(const std::string& version, std::function<void(Result<Json>)> done) override {
    calls.push_back("install " + version);
    done(fail("signature does not verify"));
  }
  void relaunch() override { calls.push_back("relaunch"); }
  void exit(int code) override { calls.push_back("exit " + std::to_string(code)); }
  std::vector<std::string> calls;
};

struct Replies {
  std::vector<std::pair<bool, Json>> seen;
  BridgeReply reply() {
    return [this](bool ok, Json value) { seen.emplace_back(ok, std::move(value)); };
  }
};

class Router : public ::testing::Test {
 protected:
  Router()
      : table_({{"echo", {{"text", ArgType::String}}, false, false, LockMode::None,
                 [](CommandCall& call) -> Result<Json> { return Json(call.string("text")); }}}),
        router_("secret", "brevlin://app", {"updater.check", "updater.download_and_install", "process.exit"}, table_,
                context_, shell_) {}

  std::pair<bool, Json> send(const Json& message, const std::string& uri = "brevlin://app/index.html") {
    Replies replies;
    router_.handle(message.dump(), uri, replies.reply());
    EXPECT_EQ(replies.seen.size(), 1u) << message.dump();
    return replies.seen.empty() ? std::make_pair(false, Json()) : replies.seen[0];
  }

  CommandTable table_;
  CommandContext context_;
  FakeShell shell_;
  BridgeRouter router_;
};

TEST_F(Router, InvokesCommandsAndAnswersUnknownNames) {
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", R"({"text":"hi"})"}}),
            std::make_pair(true, Json("hi")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "nope"}, {"args", "{}"}}),
            std::make_pair(false, Json("unknown command nope")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", "{}"}}),
            std::make_pair(false, Json("invalid args `text` for command `echo`: command echo missing required key text")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"bytes", true}}),
            std::make_pair(false, Json("invalid args `text` for command `echo`: command echo expected a value for key "
                                       "text but the IPC call used a bytes payload")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", "[1]"}}).first, false);
}

TEST_F(Router, RefusesCallsFromOtherPagesOrWithoutTheKey) {
  const Json call = {{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", R"({"text":"hi"})"}};
  const Json refused("bridge call refused: not from the application's page");
  for (const std::string uri : {"https://example.com/", "brevlin://apple/index.html", "brevlin://app.evil/x", "",
                                "about:blank"}) {
    EXPECT_EQ(send(call, uri), std::make_pair(false, refused)) << uri;
  }
  Json wrong = call;
  wrong["key"] = "guess";
  EXPECT_EQ(send(wrong), std::make_pair(false, refused));
  Json missing = call;
  missing.erase("key");
  EXPECT_EQ(send(missing), std::make_pair(false, refused));
  Replies replies;
  router_.handle("not json", "brevlin://app/index.html", replies.reply());
  ASSERT_EQ(replies.seen.size(), 1u);
  EXPECT_EQ(replies.seen[0], std::make_pair(false, Json("malformed bridge message")));
}

TEST_F(Router, RoutesGrantedFacilitiesOnly) {
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "updater.check"}}), std::make_pair(true, Json{{"version", "9.9.9"}}));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "updater.download_and_install"}, {"version", "9.9.9"}}),
            std::make_pair(false, Json("signature does not verify")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "process.exit"}, {"code", 3}}), std::make_pair(true, Json()));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "process.relaunch"}}),
            std::make_pair(false, Json("unknown bridge call process.relaunch")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "shortcut.register"}}),
            std::make_pair(false, Json("unknown bridge call shortcut.register")));
  EXPECT_EQ(shell_.calls, (std::vector<std::string>{"check", "install 9.9.9", "exit 3"}));
}

// A page script controls every field's type; none of them may throw in the main loop.
TEST_F(Router, FieldsOfTheWrongTypeAreAnsweredNotThrown) {
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", 5}, {"args", "{}"}}),
            std::make_pair(false, Json("unknown command ")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"args", Json{{"text", "hi"}}}}).second,
            Json("invalid args `text` for command `echo`: command echo missing required key text"));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "invoke"}, {"name", "echo"}, {"bytes", "yes"}, {"args", R"({"text":"hi"})"}}),
            std::make_pair(true, Json("hi")));
  EXPECT_EQ(send({{"key", "secret"}, {"kind", "updater.download_and_install"}, {"version", 3}}),
            std::make_pair(false, Json("signature does not verify")));
  EXPECT_EQ(shell_.calls.back(), "install ");
}

// A call whose one argument is a text: the text arrives as it was sent, byte for byte, and
// every check of a message applies to it too.
TEST_F(Router, TextCallsCarryTheirTextAsItStands) {
  const auto text_call = [this](TextCall call, const std::string& uri = "brevlin://app/index.html") {
    Replies replies;
    router_.handle_text_call(std::move(call), uri, replies.reply());
    EXPECT_EQ(replies.seen.size(), 1u);
    return replies.seen.empty() ? std::make_pair(false, Json()) : replies.seen[0];
  };
  for (const std::string& text : {std::string("hi"), std::string(""), std::string("caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80"),
                                 std::string("\xEF\xBF\xBD \"quoted\" \\u0041 \\ud800"), std::string("nul\0inside", 11),
                                 std::string(3 << 20, 'x')}) {
    EXPECT_EQ(text_call({"secret", "echo", "text", text}), std::make_pair(true, Json(text))) << text.substr(0, 40);
  }
  const Json malformed("malformed bridge message");
  const Json refused("bridge call refused: not from the application's page");
  const std::vector<std::pair<TextCall, Json>> cases = {
      {{"secret", "nope", "text", "hi"}, Json("unknown command nope")},
      {{"secret", "echo", "other", "hi"},
       Json("invalid args `text` for command `echo`: command echo missing required key text")},
      {{"guess", "echo", "text", "hi"}, refused},
      {{"", "echo", "text", "hi"}, refused},
      {{"secret", "", "text", "hi"}, malformed},
      {{"secret", "echo", "", "hi"}, malformed},
      {{"secret", "echo x", "text", "hi"}, malformed},
      {{"secret", "echo", "1text", "hi"}, malformed},
      {{"secret", "echo", "te-xt", "hi"}, malformed},
      {{"secret", "echo", "text", "bad \xFF byte"}, malformed},
      {{"secret", "echo", "text", "cut \xE2\x80"}, malformed},
      {{"secret", "echo", "text", "surrogate \xED\xA0\x80"}, malformed},
  };
  for (const auto& [call, expected] : cases) {
    EXPECT_EQ(text_call(call), std::make_pair(false, expected)) << call.command << " " << call.argument;
  }
  for (const std::string uri : {"https://example.com/", "brevlin://apple/index.html", ""}) {
    EXPECT_EQ(text_call({"secret", "echo", "text", "hi"}, uri), std::make_pair(false, refused)) << uri;
  }
}

// A text call in parts: each part is checked as a whole call is, and the last part's reply is
// the call's.
TEST_F(Router, TextCallsInPartsRunOnceTheLastPartIsIn) {
  const auto part_call = [this](TextPart where, TextCall call, const std::string& uri = "brevlin://app/index.html") {
    Replies replies;
    router_.handle_text_part(where, std::move(call), uri, replies.reply());
    EXPECT_EQ(replies.seen.size(), 1u);
    return replies.seen.empty() ? std::make_pair(false, Json()) : replies.seen[0];
  };
  EXPECT_EQ(part_call({1, 0, 2}, {"secret", "echo", "text", "caf\xC3"}), std::make_pair(true, Json()));
  EXPECT_EQ(part_call({1, 1, 2}, {"secret", "echo", "text", "\xA9"}), std::make_pair(true, Json("caf\xC3\xA9")));
  const Json refused("bridge call refused: not from the application's page");
  EXPECT_EQ(part_call({2, 0, 2}, {"secret", "echo", "text", "a"}), std::make_pair(true, Json()));
  EXPECT_EQ(part_call({2, 1, 2}, {"guess", "echo", "text", "b"}), std::make_pair(false, refused));
  EXPECT_EQ(part_call({3, 0, 2}, {"secret", "echo", "text", "a"}, "https://example.com/"), std::make_pair(false, refused));
  EXPECT_EQ(part_call({4, 0, 2}, {"secret", "echo x", "text", "a"}), std::make_pair(false, Json("malformed bridge message")));
  // The whole text is checked as a text call's: bytes that are not UTF-8 are refused.
  EXPECT_EQ(part_call({5, 0, 2}, {"secret", "echo", "text", "a"}), std::make_pair(true, Json()));
  EXPECT_EQ(part_call({5, 1, 2}, {"secret", "echo", "text", "\xFF"}), std::make_pair(false, Json("malformed bridge message")));
}

// Database commands through the router as the application wires it: the real table and
// bodies on a real file, with the database thread and a stand-in for the main loop.
class QueuedRouter : public ::testing::Test {
 protected:
  QueuedRouter()
      : path_(home_.db_path()),
        database_([this](std::function<void()> task) { main_loop_.post(std::move(task)); }),
        router_("secret", "brevlin://app", {}, command_table(), context_, shell_) {
    context_.db_path = &path_;
    context_.database = &database_;
  }

  // What the page script posts for invoke(name, args), its fields in the script's order (a
  // JSON object's dump would sort them).
  static std::string message(const std::string& name, const Json& args) {
    return R"({"key":"secret","kind":"invoke","name":)" + Json(name).dump() + R"(,"args":)" + Json(args.dump()).dump() +
           "}";
  }
  static std::string save(const std::string& client) {
    return message("save_db", {{"data", Json{{"clients", {{{"id", "c1"}, {"name", client}}}}}.dump()}});
  }
  // Hands `text` to the router, as the web view does, and returns where its reply will land.
  std::shared_ptr<std::optional<std::pair<bool, Json>>> post(std::string text, const ReplyShaper& shape = {}) {
    auto answer = std::make_shared<std::optional<std::pair<bool, Json>>>();
    router_.handle(std::move(text), "brevlin://app/index.html", [answer](bool ok, Json value) {
      EXPECT_FALSE(answer->has_value()) << "a second reply";
      *answer = std::make_pair(ok, std::move(value));
    }, shape);
    return answer;
  }
  std::pair<bool, Json> wait(const std::shared_ptr<std::optional<std::pair<bool, Json>>>& answer) {
    EXPECT_TRUE(main_loop_.pump_until([&] { return answer->has_value(); }));
    return answer->value_or(std::make_pair(false, Json("no reply")));
  }
  std::string stored_client() {
    auto db = open_db(home_.db_path());
    auto text = load_dataset(*db);
    const Json set = Json::parse(*text);
    return set.contains("clients") ? set["clients"][0]["name"].get<std::string>() : "";
  }
  // Holds the database thread until the returned promise is set.
  std::promise<void> hold_database() {
    std::promise<void> release;
    EXPECT_TRUE(database_.submit([gate = release.get_future().share()]() -> std::function<void()> {
      gate.wait();
      return nullptr;
    }));
    return release;
  }

  // Returns once the database thread has run what was queued before.
  void drain_database() {
    std::promise<void> ran;
    ASSERT_TRUE(database_.submit([&ran]() -> std::function<void()> {
      ran.set_value();
      return nullptr;
    }));
    ran.get_future().wait();
  }

  testing::TempHome home_;
  DbPath path_;
  testing::ReplyThread main_loop_;
  CommandContext context_;
  DatabaseThread database_;
  FakeShell shell_;
  BridgeRouter router_;
};

TEST_F(QueuedRouter, ALoadAfterASaveSeesItAndSavesKeepTheirOrder) {
  auto release = hold_database();
  auto first = post(save("First"));
  auto second = post(save("Second"));
  auto load = post(message("load_db", Json::object()));
  // The window's thread handed them over and is free: none has run yet.
  EXPECT_FALSE(first->has_value() || second->has_value() || load->has_value());
  release.set_value();
  EXPECT_EQ(wait(first), std::make_pair(true, Json()));
  EXPECT_EQ(wait(second), std::make_pair(true, Json()));
  const auto loaded = wait(load);
  ASSERT_TRUE(loaded.first) << loaded.second;
  EXPECT_EQ(Json::parse(loaded.second.get<std::string>())["clients"][0]["name"], "Second");
  EXPECT_EQ(stored_client(), "Second");
}

// Every refusal and error reads as it does when the call runs on the window's thread, and
// none of these calls changes the database.
TEST_F(QueuedRouter, ErrorsComeBackWithTheirExactTexts) {
  ASSERT_EQ(wait(post(save("Kept"))), std::make_pair(true, Json()));
  CommandContext direct_context;
  direct_context.db_path = &path_;
  BridgeRouter direct("secret", "brevlin://app", {}, command_table(), direct_context, shell_);
  const std::string head = R"({"key":"secret","kind":"invoke","name":"save_db")";
  const std::string calls[] = {
      message("save_db", Json::object()),
      message("save_db", {{"data", 5}}),
      message("save_db", {{"data", "{\"clients\":["}}),
      message("save_db", {{"data", "[1]"}}),
      head + R"(,"bytes":true})",
      head + R"(,"args":"{\"data\":\"{}\"}")",            // cut short after its head
      head + R"(,"args":"{\"data\":\"{}\"}","key":"guess"})",  // a second key says otherwise
      head + R"(,"args":"[oops"})",
  };
  for (const auto& call : calls) {
    Replies replies;
    direct.handle(call, "brevlin://app/index.html", replies.reply());
    ASSERT_EQ(replies.seen.size(), 1u);
    const auto queued = wait(post(call));
    EXPECT_EQ(queued, replies.seen[0]) << call;
    EXPECT_FALSE(queued.first) << call;
  }
  EXPECT_EQ(wait(post(message("save_db", Json::object()))).second,
            Json("invalid args `data` for command `save_db`: command save_db missing required key data"));
  EXPECT_EQ(wait(post(head + R"(,"args":"{}")")).second, Json("malformed bridge message"));
  EXPECT_EQ(wait(post(head + R"(,"args":"{}","key":"guess"})")).second,
            Json("bridge call refused: not from the application's page"));
  // A repeated name that contradicts the head is not run under either name.
  EXPECT_EQ(wait(post(head + R"(,"args":"{\"data\":\"{}\"}","name":"load_db"})")),
            std::make_pair(false, Json("malformed bridge message")));
  EXPECT_EQ(stored_client(), "Kept");
}

// A save's text call goes to the database thread like its message and keeps its place among
// the other calls; its text is checked there, and a malformed one changes nothing.
TEST_F(QueuedRouter, TextCallsQueueInOrderWithMessages) {
  const auto text_call = [this](std::string command, std::string argument, std::string text) {
    auto answer = std::make_shared<std::optional<std::pair<bool, Json>>>();
    router_.handle_text_call({"secret", std::move(command), std::move(argument), std::move(text)},
                             "brevlin://app/index.html", [answer](bool ok, Json value) {
                               EXPECT_FALSE(answer->has_value()) << "a second reply";
                               *answer = std::make_pair(ok, std::move(value));
                             });
    return answer;
  };
  const auto data = [](const std::string& client) {
    return Json{{"clients", {{{"id", "c1"}, {"name", client}}}}}.dump();
  };
  auto release = hold_database();
  auto first = post(save("First"));
  auto second = text_call("save_db", "data", data("Caf\xC3\xA9 \xE2\x80\xA8 second"));
  auto broken = text_call("save_db", "data", R"({"clients":[{"id":"c1","name":"Bad )" "\xFF" R"("}]})");
  auto load = post(message("load_db", Json::object()));
  EXPECT_FALSE(first->has_value() || second->has_value() || broken->has_value() || load->has_value());
  release.set_value();
  EXPECT_EQ(wait(first), std::make_pair(true, Json()));
  EXPECT_EQ(wait(second), std::make_pair(true, Json()));
  EXPECT_EQ(wait(broken), std::make_pair(false, Json("malformed bridge message")));
  const auto loaded = wait(load);
  ASSERT_TRUE(loaded.first) << loaded.second;
  EXPECT_EQ(Json::parse(loaded.second.get<std::string>())["clients"][0]["name"], "Caf\xC3\xA9 \xE2\x80\xA8 second");
  EXPECT_EQ(wait(text_call("save_db", "data", "{\"clients\":[")).first, false);
  EXPECT_EQ(wait(text_call("save_db", "data", "[1]")), std::make_pair(false, Json("data must be a JSON object")));
  EXPECT_EQ(stored_client(), "Caf\xC3\xA9 \xE2\x80\xA8 second");
}

// The web view's deflating of replies runs on the database thread, for a failure as for a
// value, for a text call as for a message: a large load's reply, beyond ASCII, reaches the
// window's thread deflated and inflates to the data set's text; a short one goes as it is.
TEST_F(QueuedRouter, RepliesAreShapedOnTheDatabaseThread) {
  std::vector<std::thread::id> shaped_on;  // written on the database thread, read after each reply
  const ReplyShaper shape = [&shaped_on](Json value) {
    shaped_on.push_back(std::this_thread::get_id());
    return deflate_large_text(std::move(value));
  };
  std::string wide;
  while (wide.size() < kDeflatedReplyBytes) wide += "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x80\xA8 ";
  EXPECT_EQ(wait(post(save(wide), shape)), std::make_pair(true, Json()));
  const auto loaded = wait(post(message("load_db", Json::object()), shape));
  ASSERT_TRUE(loaded.first) << loaded.second;
  ASSERT_TRUE(loaded.second.is_binary());
  const auto& bytes = loaded.second.get_binary();
  const auto text = testing::inflate_raw(std::string(bytes.begin(), bytes.end()), std::size_t{16} << 20);
  ASSERT_TRUE(text.has_value());
  auto db = open_db(home_.db_path());
  EXPECT_EQ(*text, *load_db_text(*db));
  EXPECT_EQ(Json::parse(*text)["clients"][0]["name"], wide);
  EXPECT_EQ(wait(post(message("save_db", {{"data", "[1]"}}), shape)),
            std::make_pair(false, Json("data must be a JSON object")));
  auto refused = std::make_shared<std::optional<std::pair<bool, Json>>>();
  router_.handle_text_call({"secret", "save_db", "data", "{\"clients\":["}, "brevlin://app/index.html",
                           [refused](bool ok, Json value) { *refused = std::make_pair(ok, std::move(value)); }, shape);
  const auto broken = wait(refused);
  EXPECT_FALSE(broken.first);
  EXPECT_TRUE(broken.second.is_string()) << broken.second;
  EXPECT_EQ(shaped_on.size(), 4u);
  for (const auto id : shaped_on) EXPECT_NE(id, std::this_thread::get_id());
}

// The start-up load read ahead answers the page's first load at once, shaped when it was
// read and then as every reply of the call's transport is; a commit by any other connection,
// or another call first, sends the load to the database again, where it sees what changed.
TEST_F(QueuedRouter, TheLoadReadAheadAnswersOnlyTheFirstCallAndOnlyWhileItStands) {
  // Counted on the database thread, read after each reply.
  int read_shaped = 0;
  int call_shaped = 0;
  const ReplyShaper read_shape = [&read_shaped](Json value) {
    ++read_shaped;
    return Json("read ahead: " + value.get<std::string>());
  };
  const ReplyShaper call_shape = [&call_shaped](Json value) {
    ++call_shaped;
    return value;
  };
  // The client's name in the load, marked when the load was read ahead.
  const auto load = [&](const Json& args = Json::object()) {
    const auto loaded = wait(post(message("load_db", args), call_shape));
    EXPECT_TRUE(loaded.first) << loaded.second;
    std::string text = loaded.first ? loaded.second.get<std::string>() : "";
    const std::string mark = "read ahead: ";
    const bool ahead = text.rfind(mark, 0) == 0;
    if (ahead) text.erase(0, mark.size());
    const std::string name = Json::parse(text)["clients"][0]["name"];
    return (ahead ? mark : "") + name;
  };
  // A second connection, as the capture server's or a restore's.
  CommandContext direct_context;
  direct_context.db_path = &path_;
  BridgeRouter direct("secret", "brevlin://app", {}, command_table(), direct_context, shell_);
  const auto save_elsewhere = [&](const std::string& client) {
    Replies replies;
    direct.handle(save(client), "brevlin://app/index.html", replies.reply());
    ASSERT_EQ(replies.seen.size(), 1u);
    EXPECT_EQ(replies.seen[0], std::make_pair(true, Json()));
  };
  ASSERT_EQ(wait(post(save("Read ahead"))), std::make_pair(true, Json()));

  router_.read_load_ahead(read_shape);
  EXPECT_EQ(load(), "read ahead: Read ahead");
  EXPECT_EQ(load(), "Read ahead");

  router_.read_load_ahead(read_shape);
  drain_database();
  save_elsewhere("Committed since");
  EXPECT_EQ(load(), "Committed since");

  // Even a call that changes nothing comes first.
  router_.read_load_ahead(read_shape);
  EXPECT_EQ(wait(post(message("save_db", {{"data", "[1]"}}), call_shape)).first, false);
  EXPECT_EQ(load(), "Committed since");

  // A load with arguments is not the page's start-up load.
  router_.read_load_ahead(read_shape);
  EXPECT_EQ(load({{"extra", true}}), "Committed since");
  EXPECT_EQ(read_shaped, 4);
  EXPECT_EQ(call_shaped, 6);
}

// A quit while a save waits its turn: finishing the database thread writes it first.
TEST_F(QueuedRouter, AQuitWaitsForTheQueuedSave) {
  auto release = hold_database();
  auto saved = post(save("Last change"));
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release.set_value();
  });
  database_.finish_and_join();
  releaser.join();
  EXPECT_EQ(stored_client(), "Last change");
  EXPECT_TRUE(main_loop_.pump_until([&] { return saved->has_value(); }));
  // After the end, a call is answered at once instead of never.
  auto late = post(save("Too late"));
  ASSERT_TRUE(late->has_value());
  EXPECT_EQ(**late, std::make_pair(false, Json("the application is quitting")));
  EXPECT_EQ(stored_client(), "Last change");
}

// The window thread's own processor time (not the time it waited or was scheduled out).
std::chrono::nanoseconds thread_cpu_time() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The receipt and document commands as the application wires them: the real table and bodies,
// with the workers and a stand-in for the main loop.
class WorkerRouter : public QueuedRouter {
 protected:
  WorkerRouter() : workers_([this](std::function<void()> task) { main_loop_.post(std::move(task)); }) {
    context_.workers = &workers_;
    context_.opener = &opener_;
  }
  ~WorkerRouter() override { workers_.stop_and_join(); }

  testing::FakeOpener opener_;
  CommandWorkers workers_;
};

// Handing over a call of tens of megabytes costs the window thread what reading its head
// costs: decoding, checking, writing and syncing happen on a worker. The bound is far below
// what one pass over the text costs and far above the hand-over's microseconds.
TEST_F(WorkerRouter, LargeReceiptsAndDocumentsAreHandedOverAndWrittenOffTheWindowThread) {
  constexpr auto kHandOver = std::chrono::milliseconds(5);
  const std::size_t receipt_bytes = std::size_t{21} << 20;  // a multiple of 3: Base64 without padding
  std::string receipt =
      message("save_receipt", {{"fileName", "scan.pdf"}, {"b64", std::string(receipt_bytes / 3 * 4, 'A')}});
  auto before = thread_cpu_time();
  auto stored = post(std::move(receipt));
  const auto receipt_share = thread_cpu_time() - before;

  const std::size_t html_bytes = std::size_t{20} << 20;
  TextCall document{"secret", "save_invoice", "html", "<html>" + std::string(html_bytes, 'x') + "</html>"};
  auto written = std::make_shared<std::optional<std::pair<bool, Json>>>();
  before = thread_cpu_time();
  router_.handle_text_call(std::move(document), "brevlin://app/index.html",
                           [written](bool ok, Json value) { *written = std::make_pair(ok, std::move(value)); });
  const auto document_share = thread_cpu_time() - before;

  const auto receipt_reply = wait(stored);
  const auto document_reply = wait(written);
  ASSERT_TRUE(receipt_reply.first) << receipt_reply.second;
  ASSERT_TRUE(document_reply.first) << document_reply.second;
  const auto receipt_path = home_.brevlin_dir() / "receipts" / receipt_reply.second.get<std::string>();
  const std::string document_path = document_reply.second.get<std::string>();
  EXPECT_EQ(std::filesystem::file_size(receipt_path), receipt_bytes);
  EXPECT_EQ(std::filesystem::file_size(document_path), html_bytes + 13);
  EXPECT_EQ(opener_.targets, std::vector<std::string>{document_path});
  std::filesystem::remove(document_path);
  EXPECT_LT(receipt_share, kHandOver);
  EXPECT_LT(document_share, kHandOver);
}

// A call handed over whole is checked on the worker as it would be here: its errors read the
// same.
TEST_F(WorkerRouter, ErrorsOfHandedOverCallsKeepTheirTexts) {
  const std::string head = R"({"key":"secret","kind":"invoke","name":"save_receipt")";
  EXPECT_EQ(wait(post(message("save_receipt", {{"fileName", "a.pdf"}}))).second,
            Json("invalid args `b64` for command `save_receipt`: command save_receipt missing required key b64"));
  EXPECT_EQ(wait(post(message("save_receipt", {{"fileName", "a.pdf"}, {"b64", "a b"}}))),
            std::make_pair(false, Json("bad base64")));
  EXPECT_EQ(wait(post(head + R"(,"args":"{}","key":"guess"})")).second,
            Json("bridge call refused: not from the application's page"));
  EXPECT_EQ(wait(post(head + R"(,"args":"[oops"})")).first, false);
  auto refused = std::make_shared<std::optional<std::pair<bool, Json>>>();
  router_.handle_text_call({"secret", "save_invoice", "html", "\xFF"}, "brevlin://app/index.html",
                           [refused](bool ok, Json value) { *refused = std::make_pair(ok, std::move(value)); });
  EXPECT_EQ(wait(refused), std::make_pair(false, Json("malformed bridge message")));
  EXPECT_TRUE(opener_.targets.empty());
}

TEST(BridgeReplyText, IsJsonOfOkAndValue) {
  EXPECT_EQ(bridge_reply_text(true, Json("x")), R"({"ok":true,"value":"x"})");
  EXPECT_EQ(bridge_reply_text(false, Json("bad \u2028")), "{\"ok\":false,\"value\":\"bad \u2028\"}");
}

}  // namespace
}  // namespace brevlin::shell
