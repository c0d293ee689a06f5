/*
 * Windows form: nothing is listened on early, so nothing is closed.
 */
#include "platform/early_socket.h"

namespace platform {

std::optional<int> listenEarly(const std::string&) {
    return std::nullopt;
}

void closeEarly(int, const std::string&) {}

} // namespace platform
