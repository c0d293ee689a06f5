#include "platform/desktop_places.h"

#include "core/fs_path.h"
#include "platform/user_folders.h"

#include <filesystem>
#include <system_error>

namespace platform {

// The installer makes one shortcut on Windows, on the desktop; the window takes its icon from
// the app's own folder.
std::vector<std::string> launcherFiles(const std::string& name, const EnvironmentLookup& env) {
    const std::string shortcut = desktopShortcutFile(name, env);
    std::error_code error;
    if (std::filesystem::is_regular_file(toFsPath(shortcut), error))
        return {shortcut};
    return {};
}

} // namespace platform
