/*
 * On Windows there is no session bus: none is found and no thread starts.
 */
#include "toolkit/session_bus.h"

namespace sessionbus {

bool isThere() {
    return false;
}

std::jthread connectEarly() {
    return {};
}

} // namespace sessionbus
