#include "shell/main_thread.h"

#include <glib.h>

namespace brevlin::shell {

void post_to_main(std::function<void()> work) {
  auto* closure = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      closure, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace brevlin::shell
