// The window is raised with the time of the user's action, or with the X server's current
// time when the request came without one, never with "no time", which window managers
// answer by only marking the window urgent.
#include "shell/raise_time.h"

#include <gtest/gtest.h>

#include "shell_fixture.h"
// Last: Xlib's macros (None, Status) would clash with the test framework's names.
#include <gdk/gdkx.h>

namespace brevlin::shell {
namespace {

class RaiseTime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }
  void SetUp() override {
    window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_widget_realize(GTK_WIDGET(window_));
  }
  void TearDown() override { gtk_widget_destroy(GTK_WIDGET(window_)); }
  GtkWindow* window_ = nullptr;
};

TEST_F(RaiseTime, TakesTheTimeOfTheEventBeingHandled) {
  // GTK hands key events only to windows on screen.
  gtk_widget_show(GTK_WIDGET(window_));
  ASSERT_TRUE(testing::spin_until([this] { return gtk_widget_get_mapped(GTK_WIDGET(window_)) != FALSE; }));
  guint32 seen = 0;
  g_signal_connect(window_, "key-press-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer out) -> gboolean {
                     *static_cast<guint32*>(out) = raise_time(GTK_WINDOW(widget));
                     return TRUE;
                   }),
                   &seen);
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window_))));
  event->key.time = 424242;
  event->key.keyval = GDK_KEY_a;
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(event);
  gdk_event_free(event);
  EXPECT_EQ(seen, 424242u);
}

TEST_F(RaiseTime, AsksTheXServerWhenNoEventCarriesATime) {
  ASSERT_TRUE(GDK_IS_X11_DISPLAY(gdk_display_get_default()));
  const guint32 first = raise_time(window_);
  EXPECT_NE(first, static_cast<guint32>(GDK_CURRENT_TIME));
  g_usleep(20 * 1000);  // the server's clock counts milliseconds
  EXPECT_GT(raise_time(window_), first);
}

TEST_F(RaiseTime, ShowAndRaiseMapsAHiddenWindow) {
  show_and_raise(window_);
  EXPECT_TRUE(testing::spin_until([this] { return gtk_widget_get_mapped(GTK_WIDGET(window_)) != FALSE; }));
}

}  // namespace
}  // namespace brevlin::shell
