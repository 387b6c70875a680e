#include <ctime>

#include "documents/file_names.h"
#include "documents/receipt_base64.h"
#include "documents/receipt_store.h"
#include "shell/commands/commands.h"

namespace brevlin {

Result<Json> cmd_save_receipt(CommandCall& call) {
  const auto bytes = documents::decode_receipt_base64(call.string("b64"));
  if (!bytes) return fail("bad base64");
  const std::string name = documents::receipt_file_name(call.string("fileName"));
  auto stored = documents::store_receipt(documents::receipts_folder(), std::time(nullptr), name, *bytes);
  if (!stored) return fail(stored.error());
  return Json(*stored);
}

}  // namespace brevlin
