#pragma once

#include <string>

namespace platform {

// Gives this process the name a system monitor shows for it: on Linux the main thread's name
// (/proc/<pid>/comm, at most 15 bytes, cut where a UTF-8 character begins) and the command line
// (/proc/<pid>/cmdline: the program's own arguments are written over with `name`, cut to the room
// they had). Call it on the main thread. Windows names a process after its image file alone:
// nothing changes there.
void nameThisProcess(const std::string& name);

} // namespace platform
