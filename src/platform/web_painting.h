#pragma once
// Where WebKit paints the page, chosen once at start, before WebKit starts its processes (they
// take the program's environment).
#include <filesystem>

namespace brevlin::platform {

// Whether `dri_folder` (/dev/dri) holds a GPU's render node: without one, Mesa draws GL in
// software.
bool has_render_node(const std::filesystem::path& dri_folder);

// WebKit paints a page through GL by default. Where GL is drawn in software, that takes several
// times as long as WebKit's own painting on the CPU: the first screen of a large data set took
// 150 ms more, one frame. Without a render node WebKit is asked to paint on the CPU, unless the
// environment already says how it should paint. Composited layers (the bars' blur) stay.
void paint_on_cpu_without_gpu();

}  // namespace brevlin::platform
