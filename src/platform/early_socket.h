#pragma once

#include <optional>
#include <string>

namespace platform {

// A local socket that takes connections from the moment it is made, before the program's event
// loop runs: connections wait in the system's queue until the socket's owner serves them (the
// engine host listens so before its toolkit and web engine are loaded, so that a start at the
// same moment reaches it).
//
// Linux: listens at the Unix socket path `path`, closed to everyone else; a socket file already
// there is replaced, so the caller must own the name (hold its lock). The descriptor, to be served
// by the event loop (QLocalServer::listen takes it); throws Error naming the cause. Windows:
// nothing (a named pipe cannot be made to wait so).
std::optional<int> listenEarly(const std::string& path);

// Closes a descriptor listenEarly gave and removes its socket file, when the event loop never
// took it over.
void closeEarly(int socket, const std::string& path);

} // namespace platform
