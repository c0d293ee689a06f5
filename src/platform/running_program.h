#pragma once

#include <string>

namespace platform {

// Whether the program file at `path` belongs to a program that is running now, so that the
// system will not let it be replaced.
// Windows: a running program's file (and each library it has loaded) can be neither written nor
// replaced by renaming another file over it; that is seen by asking to open it for writing, which
// the system refuses while the program runs. Linux: always false: an installation replaces a
// file by renaming a new one over it, and a running program keeps the file it has open.
bool isRunningProgram(const std::string& path);

} // namespace platform
