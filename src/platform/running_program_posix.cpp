/*
 * Linux answers false for every path, without looking at the file.
 */
#include "platform/running_program.h"

namespace platform {

bool isRunningProgram(const std::string&) {
    return false;
}

} // namespace platform
