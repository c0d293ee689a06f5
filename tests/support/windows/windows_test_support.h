#pragma once

#include <string>

// Helpers of the Windows platform tests.
namespace windows_test {

// The folder of the running test program, where the child program is built too.
std::string testProgramFolder();
inline constexpr const char* childProgram = "platform_windows_child.exe";

// A known folder of the current user (FOLDERID_Profile and the like), UTF-8; fails the test when
// the system cannot tell it.
std::string profileFolder();

} // namespace windows_test
