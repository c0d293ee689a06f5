#include "platform/engine_host_address.h"

#include "app/error.h"
#include "platform/socket_folder.h"

namespace platform {

namespace {

// Below every system's limit for a socket's path (Linux 108, others 104).
constexpr std::size_t longestSocketPath = 100;

} // namespace

std::optional<std::string> engineHostAddress(const std::string& build,
                                             const EnvironmentLookup& env) {
    checkBuildForAddress(build);
    const std::string name = engineHostName + build;
    if (name.size() + 1 >= longestSocketPath)
        throw Error("The build identity \"" + build + "\" is too long to name a socket.");
    const std::optional<std::string> folder =
        socketFolder(longestSocketPath - 1 - name.size(), env);
    if (!folder)
        return std::nullopt;
    return *folder + '/' + name;
}

} // namespace platform
