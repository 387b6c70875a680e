// What menu items, the tray and the global shortcut send to the page.
#include <gtest/gtest.h>

#include "shell/app_events.h"
#include <gtk/gtk.h>

#include "shell/global_shortcut.h"

namespace brevlin::shell {
namespace {

struct FakeApp : AppHandle {
  void emit(std::string_view event, const Json& payload) override { events.emplace_back(std::string(event), payload); }
  void show_main_window() override { ++shown; }
  std::vector<std::pair<std::string, Json>> events;
  int shown = 0;
};

TEST(OnMenuEvent, SendsTheItemIdExceptForTheTwoTrayActions) {
  FakeApp app;
  for (const char* id : {"new_entry", "new_invoice", "go_today", "go_timesheet", "go_entries", "go_clients",
                         "go_reports", "go_invoices", "open_help", "tray_status"}) {
    app.events.clear();
    on_menu_event(app, id);
    ASSERT_EQ(app.events.size(), 1u) << id;
    EXPECT_EQ(app.events[0], std::make_pair(std::string("menu-event"), Json(id)));
  }
  app.events.clear();
  on_menu_event(app, "tray_toggle");
  EXPECT_EQ(app.events, (std::vector<std::pair<std::string, Json>>{{"tray-toggle", Json()}}));
  app.events.clear();
  on_menu_event(app, "show_window");
  EXPECT_TRUE(app.events.empty());
  EXPECT_EQ(app.shown, 1);
}

TEST(OnShortcut, TogglesOnPressOnly) {
  FakeApp app;
  on_shortcut(app, ShortcutState::Pressed);
  on_shortcut(app, ShortcutState::Released);
  EXPECT_EQ(app.events, (std::vector<std::pair<std::string, Json>>{{"tray-toggle", Json()}}));
}

TEST(GlobalShortcut, AHeldKeyTogglesOnceAndReleasesOnce) {
  FakeApp app;
  GlobalShortcut shortcut("<Shift><Super>t", [&app](ShortcutState state) { on_shortcut(app, state); });
  std::vector<ShortcutState> states;
  GlobalShortcut recorder("<Shift><Super>t", [&states](ShortcutState state) { states.push_back(state); });
  // The X server repeats a held key as further presses.
  recorder.key_pressed();
  recorder.key_pressed();
  recorder.poll_release(true);
  recorder.key_pressed();
  recorder.poll_release(false);
  recorder.poll_release(false);
  recorder.key_pressed();
  EXPECT_EQ(states, (std::vector<ShortcutState>{ShortcutState::Pressed, ShortcutState::Released, ShortcutState::Pressed}));
  shortcut.key_pressed();
  shortcut.key_pressed();
  EXPECT_EQ(app.events.size(), 1u);
}

TEST(ShortcutToAccelerator, ParsesTheShortcutText) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  EXPECT_EQ(*shortcut_to_accelerator("shift+super+t"), "<Shift><Super>t");
  EXPECT_EQ(*shortcut_to_accelerator("CmdOrCtrl+Shift+K"), "<Super><Shift>k");
  EXPECT_EQ(shortcut_to_accelerator("hyper+t").error(), "invalid shortcut \"hyper+t\": unknown modifier \"hyper\"");
  EXPECT_EQ(shortcut_to_accelerator("shift+").error(), "invalid shortcut \"shift+\": no key");
  EXPECT_EQ(shortcut_to_accelerator("shift+nosuchkey").error(),
            "invalid shortcut \"shift+nosuchkey\": unknown key \"nosuchkey\"");
}

}  // namespace
}  // namespace brevlin::shell
