#pragma once
// The folder of stored receipts and the one way a receipt gets into it.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace brevlin::documents {

// "{HOME}/Documents/brevlin/receipts", worked out anew on every call ("." for a missing HOME).
std::string receipts_folder();

// Any thread. Stores `bytes` in `folder` (created with its parents, 0777 less the umask) as
// "{seconds}_{name}", `name` already sanitised, and returns the stored name. An existing file
// is never replaced: when the name is taken, "-2", "-3", ... goes before the name's extension.
// The bytes are written and synced into a ReceiptPart (see receipt_part.h) and only then
// linked under the stored name (0666 less the umask), so neither a failed write nor a killed
// process leaves a file under a stored name; first the parts that ended processes left in
// `folder` are removed. Errors are the system's "<message> (os error <code>)".
Result<std::string> store_receipt(const std::string& folder, std::int64_t seconds, const std::string& name,
                                  std::string_view bytes);

}  // namespace brevlin::documents
