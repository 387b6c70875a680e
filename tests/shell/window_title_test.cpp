#include "shell/window_title.h"

#include <gtest/gtest.h>

namespace brevlin::shell {
namespace {

TEST(WindowTitle, ShowsThePageTitleButNotThePageComingUp) {
  constexpr const char* own = "brevlin \u2014 timesheet.db";
  const struct {
    const char* page;
    const char* shown;
  } cases[] = {
      {"\u25cf 0:12:04 \u2014 Site \u2014 Today \u2014 brevlin \u2014 timesheet.db",
       "\u25cf 0:12:04 \u2014 Site \u2014 Today \u2014 brevlin \u2014 timesheet.db"},
      {"", own},
      {"brevlin", own},            // the page shell's placeholder
      {"OK:1", own},               // the probe: the UI came up
      {"OK:12", own},
      {"ERR:no UI today", "ERR:no UI today"},
      {"BLANK", "BLANK"},
      {"OK:", "OK:"},              // not the probe's word: shown as the page wrote it
      {"OK:1 invoices", "OK:1 invoices"},
      {"brevlin notes", "brevlin notes"},
  };
  for (const auto& c : cases) EXPECT_EQ(window_title_for(c.page, own), c.shown) << c.page;
}

}  // namespace
}  // namespace brevlin::shell
