// WebKit is asked to paint on the CPU, uncomposited, only where no GPU can draw GL, and never
// against the environment's own choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/web_painting.h"
#include "support/saved_env.h"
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

// The variables WebKit reads, unset while one of these lives and restored as they were after.
class WebKitEnvironment {
 public:
  static constexpr const char* kNames[] = {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "WEBKIT_DISABLE_DMABUF_RENDERER"};

  WebKitEnvironment() {
    for (const char* name : kNames) unsetenv(name);
  }

  static std::string value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
  }

 private:
  testing::SavedEnv cpu_painting_{kNames[0]};
  testing::SavedEnv gpu_buffer_renderer_{kNames[1]};
};

TEST(WebPainting, WithoutAGpuWebKitPaintsOnTheCpuUncomposited) {
  const testing::TempHome home;
  const auto dri = home.path() / "dri";
  std::filesystem::create_directory(dri);
  {
    const WebKitEnvironment environment;
    paint_on_cpu_without_gpu(dri);
    for (const char* name : WebKitEnvironment::kNames) EXPECT_EQ(WebKitEnvironment::value(name), "1") << name;
  }
  std::ofstream(dri / "renderD128").put('\n');
  {
    const WebKitEnvironment environment;
    paint_on_cpu_without_gpu(dri);
    for (const char* name : WebKitEnvironment::kNames) EXPECT_EQ(WebKitEnvironment::value(name), "(unset)") << name;
  }
}

TEST(WebPainting, TheEnvironmentsChoiceStands) {
  const testing::TempHome home;
  for (const char* name : WebKitEnvironment::kNames) {
    const WebKitEnvironment environment;
    setenv(name, "0", 1);
    paint_on_cpu_without_gpu(home.path() / "dri");
    EXPECT_EQ(WebKitEnvironment::value(name), "0") << name;
  }
}

}  // namespace
}  // namespace brevlin::platform
