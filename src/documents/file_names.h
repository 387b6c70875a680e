#pragma once
// Which characters of a user's file name may reach a path. A character is kept when it is
// alphanumeric in Unicode's sense (the Alphabetic property, or a number of any script) or
// one of "-", "." and "_"; neither form below ever lets a "/" through.
#include <string>
#include <string_view>

namespace brevlin::documents {

// Every character that is not kept becomes one "_" (a byte that is not valid UTF-8 counts as
// one character). Used for the names under which receipts are stored.
std::string receipt_file_name(std::string_view picked);

// Only the kept characters, the others dropped. Used to find a stored receipt again.
std::string kept_name_characters(std::string_view name);

}  // namespace brevlin::documents
