#include "platform/socket_folder.h"

namespace platform {

std::optional<std::string> socketFolder(std::size_t, const EnvironmentLookup&) {
    return std::nullopt;
}

} // namespace platform
