/*
 * Prefixes an app's name to form its icon name in the theme.
 */
#include "platform/desktop_places.h"

namespace platform {

std::string launcherIconName(const std::string& appName) {
    return "veltoapps-" + appName;
}

} // namespace platform
