#pragma once

#include <string>

namespace platform {

// The resolved full path of the running executable (links followed), UTF-8.
// Throws Error when the system cannot tell it.
std::string executablePath();

} // namespace platform
