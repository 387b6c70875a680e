#pragma once
// The Base64 that receipts travel in: the standard alphabet, read up to the first "=" or the
// end; everything after the first "=" is ignored and bits that do not fill a byte are dropped.
#include <optional>
#include <string>
#include <string_view>

namespace brevlin::documents {

// The decoded bytes, or nothing when a character before the first "=" is outside the
// alphabet (a line break or blank included).
std::optional<std::string> decode_receipt_base64(std::string_view text);

}  // namespace brevlin::documents
