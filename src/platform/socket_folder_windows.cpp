/*
 * On Windows no socket folder is chosen, and a socket's path is just its name.
 */
#include "platform/socket_folder.h"

namespace platform {

std::optional<std::string> socketFolder(std::size_t, const EnvironmentLookup&) {
    return std::nullopt;
}

std::string socketPath(const std::string& name, const EnvironmentLookup&) {
    return name;
}

} // namespace platform
