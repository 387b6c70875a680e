#include <gtest/gtest.h>

#include <vector>

#include "shell/dispatch/dispatch.h"

namespace brevlin::testing {
namespace {

class FixedReader : public platform::FrontmostReader {
 public:
  explicit FixedReader(std::optional<platform::FrontWindow> front) : front_(std::move(front)) {}
  std::optional<platform::FrontWindow> read() override { return front_; }

 private:
  std::optional<platform::FrontWindow> front_;
};

InvokeReply status_with(platform::FrontmostReader* reader) {
  CommandContext context;
  context.frontmost = reader;
  InvokeReply got{false, nullptr};
  int replies = 0;
  const bool handled =
      dispatch_command(command_table(), context, InvokeRequest{"timeline_permission_status"}, [&](InvokeReply reply) {
        got = std::move(reply);
        ++replies;
      });
  EXPECT_TRUE(handled);
  EXPECT_EQ(replies, 1);
  return got;
}

TEST(TimelinePermissionStatus, NamesTheAppNeverTheTitle) {
  struct Case {
    std::optional<platform::FrontWindow> front;
    const char* text;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "blocked (Automation/Accessibility denied)"},
      {platform::FrontWindow{"Editor", "Editor"},
       "app: Editor; window titles blocked (grant Accessibility to brevlin)"},
      {platform::FrontWindow{"Editor", "secret-plan.txt"}, "titles: ok (Editor)"},
      {platform::FrontWindow{"Editor", "editor"}, "titles: ok (Editor)"},
  };
  for (const auto& c : cases) {
    FixedReader reader(c.front);
    const InvokeReply reply = status_with(&reader);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.value, c.text);
  }
  // Without a reader (no display facility) nothing can be read.
  EXPECT_EQ(status_with(nullptr).value, "blocked (Automation/Accessibility denied)");
}

}  // namespace
}  // namespace brevlin::testing
