#include "platform/peer_user.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool peerIsThisUser(std::intptr_t nativeHandle, bool) {
    // The kernel records the credentials of each end when the connection is made, whichever end
    // listened; neither end can change them afterwards.
    if (nativeHandle < 0 || nativeHandle > INT32_MAX)
        return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(nativeHandle), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}

} // namespace platform
