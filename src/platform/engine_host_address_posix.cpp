/*
 * Linux form: checks the build, then names a socket in the user's socket folder.
 */
#include "platform/engine_host_address.h"

#include "platform/socket_folder.h"

namespace platform {

std::string engineHostAddress(const std::string& build, const EnvironmentLookup& env) {
    checkBuildForAddress(build);
    return socketPath(engineHostName + build, env);
}

} // namespace platform
