#pragma once
// Files written under a temporary name (a backup's or a sync copy's partial file, a receipt's
// named part) and told apart from the leftovers of a process that was killed while writing.
//
// The writer holds an open file description lock (an OFD write lock on one byte far beyond
// any data, so it never meets SQLite's own locks on the same file) from the moment its file
// exists until it is renamed or removed. The kernel drops that lock when the writer's
// descriptor closes, which a dead process's always has; so a file whose lock can be taken
// has no writer left, and one whose lock cannot be taken is being written right now, by this
// process or another one on this machine. OFD locks conflict between two descriptions even
// within one process, so no list of this process's own files is needed.
#include <string>

namespace brevlin::platform {

// Any thread. Takes the writer's hold on `fd`, waiting for a sweep that holds it for a moment
// when `wait`; false (with errno set) when it is held elsewhere or the lock fails.
bool take_writer_hold(int fd, bool wait);

// Any thread. Removes `path` when it is a regular file (never a link) that no writer holds,
// checked on the very file that is removed; anything else stays, and failures are passed
// over (a file that cannot be removed stays for the next sweep).
void remove_unless_held(const std::string& path);

}  // namespace brevlin::platform
