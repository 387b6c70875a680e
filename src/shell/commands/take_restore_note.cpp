#include "shell/commands/commands.h"
#include "store/restore_note.h"

namespace brevlin {

Result<Json> cmd_take_restore_note(CommandCall& call) {
  auto note = take_restore_note(*call.path);
  return note ? Json(std::move(*note)) : Json();
}

}  // namespace brevlin
