#include "toolkit/session_bus.h"

namespace sessionbus {

bool isThere() {
    return false;
}

} // namespace sessionbus
