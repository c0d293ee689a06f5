#include "platform/font_lookup.h"

#include <fontconfig/fontconfig.h>

namespace platform {

std::jthread startFontLookup() {
    // The library keeps the configuration for the process; the toolkit's own lookup finds it made.
    return std::jthread([] { FcInit(); });
}

} // namespace platform
