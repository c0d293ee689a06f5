#include "platform/early_socket.h"

#include "core/error.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Starts at the same moment, as a login or a session restore makes them, wait here.
constexpr int queueLength = 64;

Error cannotListen(const std::string& path, int error) {
    return Error("Cannot listen at \"" + path + "\": " + std::strerror(error));
}

} // namespace

std::optional<int> listenEarly(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        throw Error("The socket path \"" + path + "\" is too long.");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        throw cannotListen(path, errno);
    // A socket left by a host that was killed; the caller holds the name's lock.
    ::unlink(path.c_str());
    // Closed to others from its first moment (the folder is the user's own already).
    const mode_t before = ::umask(0077);
    const int bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    const int bindError = errno;
    ::umask(before);
    if (bound != 0 || ::listen(socket, queueLength) != 0) {
        const int error = bound != 0 ? bindError : errno;
        ::close(socket);
        throw cannotListen(path, error);
    }
    return socket;
}

void closeEarly(int socket, const std::string& path) {
    ::close(socket);
    ::unlink(path.c_str());
}

} // namespace platform
