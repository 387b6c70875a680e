// Start-up's context thread: its stack and name, and the fatal end when it fails.
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

#include "shell/context_thread.h"

namespace brevlin::shell {
namespace {

TEST(ContextThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  char name[32] = {};
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  AssetRecord record;
  record.global_script_hashes = {"'sha256-x'"};
  const AppContext context = build_context_on_own_thread(std::move(record), [&](AssetRecord handed) {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    other_thread = !pthread_equal(caller, pthread_self());
    return build_app_context(std::move(handed));
  });
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, kContextStackBytes);
  EXPECT_STREQ(name, "app-context");
  EXPECT_EQ(context.assets.global_script_hashes, std::vector<std::string>{"'sha256-x'"});
  EXPECT_EQ(context.window.title, "brevlin \u2014 timesheet.db");
}

TEST(ContextThreadDeathTest, AFailingBuildEndsTheProcessWithStatus101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(build_context_on_own_thread({}, [](AssetRecord) -> AppContext { throw std::runtime_error("boom"); }),
              ::testing::ExitedWithCode(101), "^the generated application context panicked during creation\n$");
}

}  // namespace
}  // namespace brevlin::shell
