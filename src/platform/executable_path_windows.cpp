#include "platform/executable_path.h"

#include "core/error.h"
#include "platform/wide_text_windows.h"

#include <windows.h>

#include <string_view>

namespace platform {

namespace {

std::wstring moduleFileName() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            throw Error("The system cannot tell the path of the running program: " +
                        windows::systemMessage(GetLastError()));
        }
        // A path that fills the whole buffer was cut: retry with more room.
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Strips the prefix that GetFinalPathNameByHandleW puts before every path: "\\?\C:\..." becomes
// "C:\...", "\\?\UNC\server\share\..." becomes "\\server\share\...".
std::wstring withoutLongPathPrefix(std::wstring path) {
    constexpr std::wstring_view uncPrefix = L"\\\\?\\UNC\\";
    constexpr std::wstring_view prefix = L"\\\\?\\";
    if (path.starts_with(uncPrefix)) {
        return L"\\\\" + path.substr(uncPrefix.size());
    }
    if (path.starts_with(prefix)) {
        return path.substr(prefix.size());
    }
    return path;
}

// The final path of a file: links and junctions followed, the letters' case as stored.
std::wstring finalPath(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw Error(
            "The running program's file " + windows::fromWide(path) +
            " cannot be opened to resolve its path: " + windows::systemMessage(GetLastError()));
    }
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0 || length < buffer.size()) {
            break;
        }
        buffer.resize(length); // the size needed, terminating null included
    }
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (length == 0) {
        throw Error("The path of the running program's file " + windows::fromWide(path) +
                    " cannot be resolved: " + windows::systemMessage(error));
    }
    buffer.resize(length);
    return withoutLongPathPrefix(buffer);
}

} // namespace

std::string executablePath() {
    return windows::fromWide(finalPath(moduleFileName()));
}

} // namespace platform
