#include <mutex>

#include "shell/commands/commands.h"

namespace brevlin {
namespace {

// A slot whose lock is held elsewhere is skipped rather than waited for: the slots are only
// ever locked on the main thread, so a held one means a caller up the stack owns it.
void set_slot(std::mutex& mutex, std::unique_ptr<TrayItem>& slot, const std::string& text) {
  std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
  if (lock.owns_lock() && slot) slot->set_text(text);
}

}  // namespace

// Keeps the tray in step with the UI's timer. Main thread. Never fails: a tray that does not
// exist yet, or an empty slot, is skipped.
Result<Json> cmd_update_tray(CommandCall& call) {
  const bool running = call.boolean("running");
  const std::string& label = call.string("label");
  TrayState& state = *call.context.tray;
  set_slot(state.status_mutex, state.status, running ? "brevlin \u2014 " + label : "brevlin \u2014 no timer");
  set_slot(state.toggle_mutex, state.toggle, running ? "Stop timer" : "Start timer");
  if (call.context.tray_tooltip != nullptr) {
    call.context.tray_tooltip->set_text(running ? "brevlin \u2014 " + label : "brevlin");
  }
  return Json();
}

}  // namespace brevlin
