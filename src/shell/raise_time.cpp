#include "shell/raise_time.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace brevlin::shell {

guint32 raise_time(GtkWindow* window) {
  const guint32 event_time = gtk_get_current_event_time();
  if (event_time != GDK_CURRENT_TIME) return event_time;
#ifdef GDK_WINDOWING_X11
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (native != nullptr && GDK_IS_X11_WINDOW(native)) return gdk_x11_get_server_time(native);
#endif
  return GDK_CURRENT_TIME;
}

void show_and_raise(GtkWindow* window) {
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_present_with_time(window, raise_time(window));
}

}  // namespace brevlin::shell
