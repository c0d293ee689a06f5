/*
 * Tells what a path names from its attributes where they settle it, and otherwise from the type of
 * a handle opened on it; reads a file through one handle whose type and size are checked once it
 * is open. Both go through openForReading, which turns a path that cannot be converted to a wide
 * string into a failed open.
 */
#include "platform/regular_file.h"

#include "platform/wide_text_windows.h"

#include <windows.h>

#include <algorithm>
#include <exception>

namespace platform {

namespace {

// Opens for reading without waiting: a pipe's client end opens at once or not at all.
HANDLE openForReading(const std::string& path) {
    try {
        return CreateFileW(windows::toWide(path).c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    } catch (const std::exception&) {
        return INVALID_HANDLE_VALUE;
    }
}

FileKind kindOf(HANDLE file) {
    switch (GetFileType(file)) {
    // GetFileType answers DISK for any file on a disk, so that is what Regular means here.
    case FILE_TYPE_DISK:
        return FileKind::Regular;
    case FILE_TYPE_PIPE:
        return FileKind::Fifo;
    case FILE_TYPE_CHAR:
        return FileKind::Device;
    default:
        return FileKind::Other;
    }
}

} // namespace

FileKind fileKind(const std::string& path) {
    std::wstring wide;
    try {
        wide = windows::toWide(path);
    } catch (const std::exception&) {
        return FileKind::Other;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Any other failure, such as a denied access, falls through to opening the path, which
        // gives Other if that fails too.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return FileKind::Missing;
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return FileKind::Folder;
    }
    // Devices (CON, NUL) and pipes have no attributes of a file on disk: the opened handle tells.
    const HANDLE file = openForReading(path);
    if (file == INVALID_HANDLE_VALUE)
        return FileKind::Other;
    const FileKind kind = kindOf(file);
    CloseHandle(file);
    return kind;
}

std::optional<std::string> readRegularFile(const std::string& path, std::uintmax_t sizeLimit) {
    const HANDLE file = openForReading(path);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    struct Close {
        HANDLE file;
        ~Close() { CloseHandle(file); }
    } close{file};
    LARGE_INTEGER size{};
    if (kindOf(file) != FileKind::Regular || !GetFileSizeEx(file, &size) ||
        std::uintmax_t(size.QuadPart) > sizeLimit)
        return std::nullopt;
    std::string bytes(std::size_t(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        // Reads at most 1 MiB at a time, so each request fits a DWORD whatever the file's size;
        // e.g. a 3.5 MiB file takes four reads.
        const DWORD want = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!ReadFile(file, bytes.data() + done, want, &got, nullptr))
            return std::nullopt;
        // Zero bytes before the size is reached means the file shrank: what was read so far is
        // answered.
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

} // namespace platform
