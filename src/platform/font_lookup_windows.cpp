/*
 * Windows reads no font configuration ahead: an empty thread, nothing to join.
 */
#include "platform/font_lookup.h"

namespace platform {

std::jthread startFontLookup() {
    return {};
}

} // namespace platform
