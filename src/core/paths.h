#pragma once

#include <string>
#include <vector>

// Joining and splitting of file-system paths held as UTF-8 text. Two styles: `windows` follows the
// Windows conventions of the install-folder format on every host (both separators read, a
// backslash written, drive and network roots); `posix` follows the host's rules on Linux.
// `native` is the style of the host the program runs on.
namespace paths {

namespace windows {
std::string join(const std::string& first, const std::string& second);
std::string joinAll(const std::vector<std::string>& parts);
std::string directoryPart(const std::string& path);
std::string baseName(const std::string& path);
std::string baseNameWithoutExtension(const std::string& path);
// Whether the path names a file below a drive root ("C:\...") or a network share
// ("\\server\share\..."), through parts that are all names: none empty, "." or "..", none
// holding a character that no Windows file name may hold (control characters, < > : " | ? *).
// Device paths ("\\?\...", "\\.\...") are not plain.
bool isPlainAbsolute(const std::string& path);
inline constexpr char separator = '\\';
} // namespace windows

namespace posix {
std::string join(const std::string& first, const std::string& second);
std::string joinAll(const std::vector<std::string>& parts);
std::string directoryPart(const std::string& path);
std::string baseName(const std::string& path);
std::string baseNameWithoutExtension(const std::string& path);
// Whether the path begins at the root "/" and goes on through parts that are all names: none
// empty, "." or "..".
bool isPlainAbsolute(const std::string& path);
inline constexpr char separator = '/';
} // namespace posix

#ifdef _WIN32
namespace native = windows;
#else
namespace native = posix;
#endif

} // namespace paths
