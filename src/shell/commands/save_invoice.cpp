#include <ctime>

#include "documents/document_file.h"
#include "shell/commands/commands.h"

namespace brevlin {

// Every HTML document of the UI comes here: written to a private new file, then opened in
// the default browser, from which the user prints or saves a PDF.
Result<Json> cmd_save_invoice(CommandCall& call) {
  auto path = documents::write_document_file(documents::kDocumentFolder, std::time(nullptr), call.string("html"));
  if (!path) return fail(path.error());
  if (auto opened = open_with_platform(call, *path); !opened) return opened;
  return Json(*path);
}

}  // namespace brevlin
