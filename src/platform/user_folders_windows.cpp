#include "platform/user_folders.h"

#include "core/error.h"
#include "core/install_layout.h"
#include "core/paths.h"
#include "platform/wide_text_windows.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace platform {

namespace {

std::string knownFolder(const KNOWNFOLDERID& id, const char* what) {
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    if (FAILED(result) || path == nullptr) {
        CoTaskMemFree(path);
        throw Error(std::string("The system cannot tell the user's ") + what +
                    " folder: " + windows::systemMessage(static_cast<unsigned long>(result)));
    }
    std::string folder;
    try {
        folder = windows::fromWide(path);
    } catch (...) {
        CoTaskMemFree(path);
        throw;
    }
    CoTaskMemFree(path);
    return folder;
}

std::optional<std::string> nonEmpty(const EnvironmentLookup& env, const std::string& name) {
    auto value = env(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// A drive with its root ("C:\..."), or a network share or device path ("\\server\...").
bool isFullPath(const std::string& path) {
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && isSeparator(path[2]);
    const bool share =
        path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
    return drive || share;
}

} // namespace

std::string localAppDataFolder(const EnvironmentLookup& env) {
    // An empty value counts as missing: it would put the install folders under "\VeltoApps" at
    // the root of whatever drive is current. So does any value that is not a full path (with
    // a drive and a root, or a network share), which would put them under the current folder.
    const auto folder = nonEmpty(env, "LOCALAPPDATA");
    if (folder && isFullPath(*folder)) {
        return *folder;
    }
    throw Error("LOCALAPPDATA is not set to a full path, so the folder for installed apps "
                "(VeltoApps) cannot be found. It names the user's local application-data "
                "folder, such as C:\\Users\\<user>\\AppData\\Local.");
}

std::string preferencesFolder(const EnvironmentLookup& env) {
    auto roaming = nonEmpty(env, "APPDATA");
    const std::string base =
        roaming ? *roaming : knownFolder(FOLDERID_RoamingAppData, "roaming application-data");
    return paths::windows::joinAll(
        {base, std::string(layout::companyName), std::string(layout::productName)});
}

std::string desktopFolder(const EnvironmentLookup&) {
    return knownFolder(FOLDERID_Desktop, "Desktop");
}

std::string desktopShortcutFile(const std::string& name, const EnvironmentLookup& env) {
    return paths::windows::join(desktopFolder(env), name + ".lnk");
}

} // namespace platform
