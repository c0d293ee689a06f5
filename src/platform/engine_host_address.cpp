#include "platform/engine_host_address.h"

#include "app/error.h"

namespace platform {

// The checks both systems' forms share.
void checkBuildForAddress(const std::string& build) {
    bool hex = !build.empty();
    for (char c : build)
        hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!hex)
        throw Error("The build identity \"" + build +
                    "\" cannot name the engine host's socket: it is not lower-case hex digits.");
}

} // namespace platform
