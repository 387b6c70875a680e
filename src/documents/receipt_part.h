#pragma once
// A receipt's bytes on their way into the receipts folder, before they have a stored name.
// Where the folder's file system allows it the part is a file without any name (O_TMPFILE),
// so a process killed while writing leaves nothing behind. Elsewhere it is a named file
// ".receipt-<random>.part" beside the receipts, under the writer's hold of
// platform/writer_hold.h for as long as its writer has it open: the hold ends with the writer,
// even a killed one, so a part nobody holds is a leftover that remove_abandoned_parts may
// delete.
#include <optional>
#include <string>

#include "platform/memory_file.h"
#include "base/result.h"

namespace brevlin::documents {

class ReceiptPart {
 public:
  enum class Kind {
    Nameless,  // O_TMPFILE where the file system takes it, else Named
    Named,     // always a named, locked part
  };

  // Any thread. A new, empty part in `folder` (which exists), opened for writing and
  // close-on-exec; a file that becomes a receipt gets 0666 less the umask. Error: the
  // system's "<message> (os error <code>)".
  static Result<ReceiptPart> create(const std::string& folder, Kind kind = Kind::Nameless);

  ReceiptPart(ReceiptPart&& other) noexcept;
  ReceiptPart& operator=(ReceiptPart&&) = delete;
  ReceiptPart(const ReceiptPart&) = delete;
  ReceiptPart& operator=(const ReceiptPart&) = delete;
  // Closes the part; a named part's own name is removed.
  ~ReceiptPart();

  int fd() const { return file_.get(); }
  bool named() const { return !path_.empty(); }

  // Gives the part's bytes the name `path` without ever replacing a file there: true once
  // linked, false when the name is taken (the caller tries another), else the system's error.
  Result<bool> link_as(const std::string& path);

 private:
  ReceiptPart(platform::OwnedFd file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

  platform::OwnedFd file_;
  std::string path_;  // the named part's path; empty for a nameless one
};

// Any thread. Deletes the named parts in `folder` that no writer holds (those of processes
// that ended before their receipt was whole); parts being written, by this process or any
// other, are kept. Links and anything not named as a part are never touched; failures are
// passed over.
void remove_abandoned_parts(const std::string& folder);

}  // namespace brevlin::documents
