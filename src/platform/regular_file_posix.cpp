/*
 * Classifies a path with stat, which follows links, and reads a regular file through one
 * descriptor: opened without blocking, checked with fstat on that same descriptor, then read up to
 * its size.
 */
#include "platform/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

} // namespace

FileKind fileKind(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
    return kindOf(status.st_mode);
}

std::optional<std::string> readRegularFile(const std::string& path, std::uintmax_t sizeLimit) {
    // Non-blocking: opening a FIFO for reading returns at once instead of waiting for a writer,
    // and no terminal becomes this process's own.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        std::uintmax_t(status.st_size) > sizeLimit)
        return std::nullopt;
    std::string bytes(std::size_t(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break; // made shorter while being read: what is there
        done += std::size_t(got);
    }
    // A file that shrank is answered with the bytes actually read; one that grew is cut at the
    // size fstat gave.
    bytes.resize(done);
    return bytes;
}

} // namespace platform
