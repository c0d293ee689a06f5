#include "core/fs_path.h"

#ifdef _WIN32

// Windows paths are UTF-16 inside; going through char8_t makes the library convert from UTF-8
// instead of from the ANSI code page.
std::filesystem::path toFsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string fromFsPath(const std::filesystem::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

#else

// POSIX paths are byte strings; names are kept byte for byte, even ones that are not UTF-8.
std::filesystem::path toFsPath(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::string fromFsPath(const std::filesystem::path& path) {
    return path.native();
}

#endif
