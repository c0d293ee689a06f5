#include "support/windows/windows_test_support.h"

#include "core/paths.h"
#include "platform/executable_path.h"
#include "platform/wide_text_windows.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <stdexcept>

namespace windows_test {

std::string testProgramFolder() {
    return paths::windows::directoryPart(platform::executablePath());
}

std::string profileFolder() {
    wchar_t* path = nullptr;
    // The path must be freed with CoTaskMemFree even when the call fails; CoTaskMemFree ignores
    // null.
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DEFAULT, nullptr, &path))) {
        CoTaskMemFree(path);
        throw std::runtime_error("the system cannot tell the user's profile folder");
    }
    const std::string folder = platform::windows::fromWide(path);
    CoTaskMemFree(path);
    return folder;
}

} // namespace windows_test
