#include "platform/socket_folder.h"

#include "core/error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder's status, the folder itself and not what a link points to.
bool folderStatus(const std::string& path, struct stat& status) {
    return ::lstat(path.c_str(), &status) == 0;
}

bool closedToOthers(const struct stat& status) {
    return (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The runtime folder the session gave this user, when it is as the base-directory rules want it.
std::optional<std::string> sessionRuntimeFolder(std::size_t longestPath,
                                                const EnvironmentLookup& env) {
    const std::optional<std::string> folder = env("XDG_RUNTIME_DIR");
    if (!folder || !folder->starts_with('/') || folder->size() > longestPath)
        return std::nullopt;
    struct stat status {};
    if (!folderStatus(*folder, status) || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || !closedToOthers(status))
        return std::nullopt;
    return folder;
}

// Where the folder of our own is made: TMPDIR when others cannot swap what is in it (it belongs
// to this user or to the system, and others may not write to it, or only with the sticky bit that
// keeps each one's entries their own), else /tmp.
std::string temporaryBase(const EnvironmentLookup& env) {
    const std::optional<std::string> tmp = env("TMPDIR");
    if (tmp && tmp->starts_with('/')) {
        struct stat status {};
        if (::stat(tmp->c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
            (status.st_uid == ::geteuid() || status.st_uid == 0) &&
            ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (status.st_mode & S_ISVTX)))
            return *tmp;
    }
    return "/tmp";
}

// The folder of our own in the temporary folder, checked once open (so what is checked is what
// is used): made when missing, refused when it is a link, no folder, or another user's; closed to
// others when it was not.
std::string ownTemporaryFolder(std::size_t longestPath, const EnvironmentLookup& env) {
    const std::string name = "/tessarine-" + std::to_string(::geteuid());
    std::string base = temporaryBase(env);
    if (base.size() + name.size() > longestPath)
        base = "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder = base + name;
    const auto refused = [&folder](const std::string& why) {
        return Error("The folder " + quoted(folder) + " cannot hold this app's socket: " + why +
                     ".");
    };

    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw refused(std::string("it cannot be made (") + std::strerror(errno) + ")");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        struct stat status {};
        if (folderStatus(folder, status) && S_ISLNK(status.st_mode))
            throw refused("it is a link, which another user may have placed there");
        if (openError == ENOTDIR)
            throw refused("something that is not a folder stands in its place");
        throw refused(std::string("it cannot be opened (") + std::strerror(openError) + ")");
    }
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw refused(std::string("it cannot be looked at (") + std::strerror(errno) + ")");
    if (status.st_uid != ::geteuid())
        throw refused("it belongs to another user (user id " + std::to_string(status.st_uid) + ")");
    if (!closedToOthers(status) && ::fchmod(fd, 0700) != 0)
        throw refused(std::string("others may use it, and it cannot be closed to them (") +
                      std::strerror(errno) + ")");
    return folder;
}

} // namespace

std::optional<std::string> socketFolder(std::size_t longestPath, const EnvironmentLookup& env) {
    if (std::optional<std::string> folder = sessionRuntimeFolder(longestPath, env))
        return folder;
    return ownTemporaryFolder(longestPath, env);
}

std::string socketPath(const std::string& name, const EnvironmentLookup& env) {
    // The shortest folder, "/tmp/tessarine-<user id>", must fit before the name.
    const std::string shortest = "/tmp/tessarine-" + std::to_string(::geteuid()) + "/";
    if (shortest.size() + name.size() > longestSocketPath)
        throw Error("The name " + quoted(name) + " is too long for a local socket.");
    // Never nothing on this system.
    return *socketFolder(longestSocketPath - 1 - name.size(), env) + '/' + name;
}

} // namespace platform
