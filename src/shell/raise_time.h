#pragma once
// The time stamp a window is raised with. Window managers raise a window only for a request
// at least as new as the user's last action elsewhere; an older one (or none) only marks the
// window urgent. Main thread only.
#include <gtk/gtk.h>

namespace brevlin::shell {

// The time of the user event being handled (a menu click, a key); when the request came
// from another process without one (a tray host over D-Bus), the X server's current time.
// GDK_CURRENT_TIME where neither exists (not on X11). `window` must be realized.
guint32 raise_time(GtkWindow* window);

// Shows `window` and raises it with raise_time.
void show_and_raise(GtkWindow* window);

}  // namespace brevlin::shell
