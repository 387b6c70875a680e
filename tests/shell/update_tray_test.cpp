// update_tray through the real command table: the tray's texts follow the UI's timer.
#include <gtest/gtest.h>

#include "shell/dispatch/dispatch.h"

namespace brevlin {
namespace {

struct Label : TrayItem {
  explicit Label(std::string* out) : text(out) {}
  void set_text(const std::string& value) override { *text = value; }
  std::string* text;
};

struct Tray {
  std::string status = "brevlin \u2014 no timer";
  std::string toggle = "Start timer";
  std::string tooltip = "brevlin";
  TrayState state;
  Label tooltip_item{&tooltip};
  CommandContext context;
  Tray() {
    state.status = std::make_unique<Label>(&status);
    state.toggle = std::make_unique<Label>(&toggle);
    context.tray = &state;
    context.tray_tooltip = &tooltip_item;
  }
};

InvokeReply call(CommandContext& context, Json args) {
  InvokeReply out{false, Json()};
  int replies = 0;
  const bool handled = dispatch_command(command_table(), context, {"update_tray", std::move(args), false},
                                        [&](InvokeReply reply) {
                                          out = std::move(reply);
                                          ++replies;
                                        });
  EXPECT_TRUE(handled);
  EXPECT_EQ(replies, 1);
  return out;
}

TEST(UpdateTray, SetsStatusToggleAndTooltip) {
  struct Case {
    bool running;
    std::string label, status, toggle, tooltip;
  };
  const std::vector<Case> cases = {
      {true, "Acme site", "brevlin \u2014 Acme site", "Stop timer", "brevlin \u2014 Acme site"},
      {false, "Acme site", "brevlin \u2014 no timer", "Start timer", "brevlin"},
      {true, "", "brevlin \u2014 ", "Stop timer", "brevlin \u2014 "},
  };
  Tray tray;
  for (const auto& c : cases) {
    const InvokeReply reply = call(tray.context, {{"running", c.running}, {"label", c.label}});
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.value, Json());
    EXPECT_EQ(tray.status, c.status);
    EXPECT_EQ(tray.toggle, c.toggle);
    EXPECT_EQ(tray.tooltip, c.tooltip);
  }
}

TEST(UpdateTray, BeforeTheTrayExistsChangesNothingAndSucceeds) {
  TrayState empty;
  CommandContext context;
  context.tray = &empty;
  const InvokeReply reply = call(context, {{"running", true}, {"label", "x"}});
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, Json());
}

TEST(UpdateTray, RefusesWronglyTypedArgumentsBeforeTouchingTheTray) {
  Tray tray;
  const InvokeReply reply = call(tray.context, {{"running", "true"}, {"label", "x"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value,
            Json("invalid args `running` for command `update_tray`: invalid type: string \"true\", expected a boolean"));
  EXPECT_EQ(tray.toggle, "Start timer");
}

TEST(UpdateTray, SkipsASlotWhoseLockIsHeld) {
  Tray tray;
  std::lock_guard<std::mutex> held(tray.state.status_mutex);
  EXPECT_TRUE(call(tray.context, {{"running", true}, {"label", "x"}}).ok);
  EXPECT_EQ(tray.status, "brevlin \u2014 no timer");
  EXPECT_EQ(tray.toggle, "Stop timer");
}

}  // namespace
}  // namespace brevlin
