// Text sent into the page as script carries data only.
#include <gtest/gtest.h>

#include "shell/page_script.h"

namespace brevlin::shell {
namespace {

TEST(ScriptSafeJson, EscapesWhatCouldEndAScriptOrALine) {
  const std::vector<std::pair<Json, std::string>> cases = {
      {Json("</script><img src=x onerror=alert(1)>"),
       R"("\u003c/script\u003e\u003cimg src=x onerror=alert(1)\u003e")"},
      {Json("a\u2028b\u2029c"), R"("a\u2028b\u2029c")"},
      {Json("Tom & Jerry \"quoted\" \\ back"), R"("Tom \u0026 Jerry \"quoted\" \\ back")"},
      {Json("caf\u00e9 \u2014 ok"), "\"caf\u00e9 \u2014 ok\""},
      {Json(), "null"},
      {Json{{"k", "<!--"}}, R"({"k":"\u003c!--"})"},
  };
  for (const auto& [value, expected] : cases) {
    const std::string text = script_safe_json(value);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(Json::parse(text), value) << "the escapes must still be the same JSON value";
  }
}

TEST(EventScript, CallsTheBridgeOnlyWhenPresent) {
  EXPECT_EQ(event_script("menu-event", Json("new_invoice")),
            R"(window.__BREVLIN__&&window.__BREVLIN__.__emit("menu-event","new_invoice");)");
  EXPECT_EQ(event_script("tray-toggle", Json()), R"(window.__BREVLIN__&&window.__BREVLIN__.__emit("tray-toggle",null);)");
}

TEST(BridgeScript, EmbedsHandlerAndKeyAsJsonStrings) {
  const std::string script = bridge_script("brevlin", "k\"</script>");
  EXPECT_NE(script.find(R"(window.webkit.messageHandlers["brevlin"])"), std::string::npos);
  EXPECT_NE(script.find(R"({ key: "k\"\u003c/script\u003e" })"), std::string::npos);
  EXPECT_EQ(script.find("KEY"), std::string::npos);
  EXPECT_EQ(script.find("HANDLER"), std::string::npos);
}

}  // namespace
}  // namespace brevlin::shell
