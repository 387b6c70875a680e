#include "platform/web_painting.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace brevlin::platform {
namespace {

constexpr const char* kCpuPainting = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

}  // namespace

bool has_render_node(const std::filesystem::path& dri_folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri_folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

void paint_on_cpu_without_gpu() {
  if (!has_render_node("/dev/dri")) setenv(kCpuPainting, "1", /*overwrite=*/0);
}

}  // namespace brevlin::platform
