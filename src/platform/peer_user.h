#pragma once

#include <cstdint>

namespace platform {

// Whether the process at the other end of a connected local socket runs as this process's user.
// `nativeHandle` is the socket's descriptor (a file descriptor on Linux, the pipe HANDLE on
// Windows); `peerIsServer` says which end the other is. Linux: the peer's credentials the kernel
// keeps for the connection (SO_PEERCRED), its user id against our effective one. Windows: the
// process at the other end of the pipe (GetNamedPipeServerProcessId when the peer is the server,
// GetNamedPipeClientProcessId when it is a client), its token's user SID against our own.
// Any failure answers false.
bool peerIsThisUser(std::intptr_t nativeHandle, bool peerIsServer);

} // namespace platform
