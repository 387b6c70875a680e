#pragma once
// The files that generated documents (invoices, estimates, reports) are handed to the
// browser in.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace brevlin::documents {

// The folder documents are written to.
inline constexpr const char* kDocumentFolder = "/tmp";

// Any thread. Writes `html` to a new file "{folder}/brevlin-invoice-{seconds}-XXXXXX.html",
// the X's random, created exclusively with mode 0600 and never through a symbolic link, so no
// other local user can read it, redirect it or plant it, and a second document never
// overwrites the first. Returns the file's path; on failure no file is left.
Result<std::string> write_document_file(const std::string& folder, std::int64_t seconds, std::string_view html);

// How long a document stays: the user may still have a recent one open in a browser.
inline constexpr std::int64_t kDocumentKeptSeconds = 24 * 60 * 60;

// Any thread. Removes the documents in `folder` last written more than kDocumentKeptSeconds
// before `now` (seconds since the epoch): only regular files of this user named as
// write_document_file names them (or as earlier versions did, without the random part).
// Links are never followed nor removed; failures are passed over.
void remove_old_documents(const std::string& folder, std::int64_t now);

}  // namespace brevlin::documents
