#pragma once
#include "shell/app.h"

namespace brevlin::shell {

// The setup step: runs once on the main thread when window "main" exists. Builds the menu
// bar, starts the background threads, builds the tray and registers the global shortcut.
// An error ends the application.
Status setup_app(App& app);

}  // namespace brevlin::shell
