// WebKit is asked to paint on the CPU only where no GPU can draw GL, and never against the
// environment's own choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/web_painting.h"
#include "support/temp_home.h"

namespace brevlin::platform {
namespace {

TEST(WebPainting, OnlyARenderNodeMeansAGpu) {
  const testing::TempHome home;
  const auto dri = home.path() / "dri";
  EXPECT_FALSE(has_render_node(dri));  // no such folder: a container, a virtual machine
  std::filesystem::create_directory(dri);
  EXPECT_FALSE(has_render_node(dri));
  std::ofstream(dri / "card0").put('\n');  // a display controller alone draws no GL
  EXPECT_FALSE(has_render_node(dri));
  std::ofstream(dri / "renderD128").put('\n');
  EXPECT_TRUE(has_render_node(dri));
}

TEST(WebPainting, TheEnvironmentsChoiceStands) {
  const char* name = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
  const char* before = std::getenv(name);
  const std::string kept = before ? before : "";
  setenv(name, "0", 1);
  paint_on_cpu_without_gpu();
  EXPECT_STREQ(std::getenv(name), "0");
  if (before) setenv(name, kept.c_str(), 1);
  else unsetenv(name);
}

}  // namespace
}  // namespace brevlin::platform
