#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts a program named without a folder, directly (no command shell), with each argument passed
// as exactly one argument whatever it holds, and waits until it has ended. The program is looked
// for in `programFolder` first, then by the system's usual search (PATH on Linux, the standard
// CreateProcess search on Windows). Answers the program's exit status (on Linux, a program ended
// by a signal answers 128 plus the signal's number, as shells report it); its output is not
// read. Throws Error naming the program when it cannot be found or started. Blocking: run it off
// the UI thread.
int runProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& programFolder);

} // namespace platform
