#include "platform/engine_host_address.h"

#include "core/error.h"

namespace platform {

namespace {

// More than any build identity has (32 or 40 digits), and short enough for a socket's path.
constexpr std::size_t longestBuild = 64;

} // namespace

// The checks both systems' forms share.
void checkBuildForAddress(const std::string& build) {
    if (build.size() > longestBuild)
        throw Error("The build identity \"" + build + "\" is too long to name a socket.");
    bool hex = !build.empty();
    for (char c : build)
        hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!hex)
        throw Error("The build identity \"" + build +
                    "\" cannot name the engine host's socket: it is not lower-case hex digits.");
}

} // namespace platform
