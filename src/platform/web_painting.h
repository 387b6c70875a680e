#pragma once
// Where WebKit paints the page, chosen once at start, before WebKit starts its processes (they
// take the program's environment).
#include <filesystem>

namespace brevlin::platform {

// Whether `dri_folder` (/dev/dri) holds a GPU's render node: without one, Mesa draws GL in
// software.
bool has_render_node(const std::filesystem::path& dri_folder);

// WebKit paints a page and composites its layers through GL by default. Where GL is drawn in
// software, that takes several times as long as WebKit's own painting on the CPU: the first
// screen of a large data set took 150 ms more, one frame. The renderer that hands WebKit's
// frames over in GPU buffers also sets up GL in the program before the page's process starts.
// Without a render node in `dri_folder` WebKit is asked to paint on the CPU and to do without
// that renderer, which leaves the page uncomposited: a launch takes about 100 ms less, and the
// bars draw without their blur, as with reduced transparency. A variable the environment
// already sets stands.
void paint_on_cpu_without_gpu(const std::filesystem::path& dri_folder);

}  // namespace brevlin::platform
