#include "documents/file_names.h"
#include "documents/receipt_store.h"
#include "shell/commands/commands.h"

namespace brevlin {

Result<Json> cmd_open_receipt(CommandCall& call) {
  std::string name = documents::kept_name_characters(call.string("name"));
  // ".." survives the sanitising but would open the folder above the receipts.
  if (name == "..") name.clear();
  return open_with_platform(call, documents::receipts_folder() + "/" + name);
}

}  // namespace brevlin
