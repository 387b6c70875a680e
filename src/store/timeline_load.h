#pragma once
// The body of load_timeline: what the timeline view's 5-second refresh needs from the
// database, instead of load_db's whole set.
#include <string>
#include <string_view>

#include "store/dataset_load.h"
#include "store/db.h"
#include "base/result.h"

namespace brevlin {

// Compact, key-sorted JSON text of an object with
//  - when the stored blocks' signature differs from `known`, the page's: "timelineSignature",
//    the stored one, and "timeline", the stored blocks in load_db's order. When `known` has a
//    latest end ("count:latest"), those blocks are only the ones that do not end before it,
//    which is where the sampler writes (a longer last block, new blocks), and "timelineSince"
//    holds that end; the page lays them over its own and checks the result against
//    "timelineSignature". Any other `known` ("" among them) gets every block.
//    The signature is the page's over the records it keeps (the objects): their count, ":",
//    and the latest numeric `endedAt` among them (0 when none is later, and for no records),
//    written as the page writes numbers. An unchanged timeline thus costs a few bytes;
//  - "clients", "entries", "projects": the rows of the capture journal (those the UI is not
//    yet known to hold), each key only when it has a record, and then kLoadGenerationMember
//    with the generation they are handed out under, as load_db does.
// Records whose text is not JSON are left out. Errors: SQLite's text; kUnreadableItemsRow for
// a row that cannot be read as text. Caller holds the lock of DbPath.
Result<std::string> load_timeline_since(Db& db, std::string_view known);

}  // namespace brevlin
