/*
 * Finds the user's XDG data folders and lists those of an app's launcher and icon files that exist
 * now. dataHome picks the base folder, which both folder functions extend, and launcherFiles tests
 * each candidate path with isFile.
 */
#include "platform/desktop_places.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "platform/user_folders.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::string dataHome(const EnvironmentLookup& env, const char* purpose) {
    // A relative XDG_DATA_HOME such as "data" is ignored, and the HOME-based folder is used in its
    // place.
    if (const auto dataHome = env("XDG_DATA_HOME"); dataHome && dataHome->starts_with('/'))
        return *dataHome;
    const auto home = env("HOME");
    // An empty HOME counts as unset, because it would otherwise name /.local/share at the
    // filesystem root.
    if (!home || home->empty())
        throw Error(std::string("HOME is not set, so the folder of ") + purpose +
                    " cannot be found.");
    return *home + "/.local/share";
}

bool isFile(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a symlink is never reported as a file; an error
    // also gives false.
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(toFsPath(path), error));
}

} // namespace

std::string applicationsFolder(const EnvironmentLookup& env) {
    return dataHome(env, "the application menu") + "/applications";
}

std::string iconThemeFolder(const EnvironmentLookup& env) {
    return dataHome(env, "the icon theme") + "/icons/hicolor";
}

std::vector<std::string> launcherFiles(const std::string& name, const EnvironmentLookup& env) {
    std::vector<std::string> found;
    for (const std::string& launcher :
         {desktopShortcutFile(name, env), applicationsFolder(env) + "/" + name + ".desktop"})
        if (isFile(launcher))
            found.push_back(launcher);
    // One image per size: <theme>/<N>x<N>/apps/<icon name>.png.
    const std::filesystem::path theme = toFsPath(iconThemeFolder(env));
    std::error_code error;
    // Every entry of the theme folder is tried as a size folder. A missing theme folder yields no
    // images, and an error partway through the walk ends it early.
    for (std::filesystem::directory_iterator size(theme, error), end; !error && size != end;
         size.increment(error)) {
        const std::string image =
            fromFsPath(size->path() / "apps" / toFsPath(launcherIconName(name) + ".png"));
        if (isFile(image))
            found.push_back(image);
    }
    return found;
}

} // namespace platform
