#include "platform/web_painting.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <system_error>

namespace brevlin::platform {
namespace {

constexpr const char* kCpuPainting = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
constexpr const char* kNoGpuBufferRenderer = "WEBKIT_DISABLE_DMABUF_RENDERER";

}  // namespace

bool has_render_node(const std::filesystem::path& dri_folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri_folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

void paint_on_cpu_without_gpu(const std::filesystem::path& dri_folder) {
  if (has_render_node(dri_folder)) return;
  for (const char* name : {kCpuPainting, kNoGpuBufferRenderer}) setenv(name, "1", /*overwrite=*/0);
}

}  // namespace brevlin::platform
