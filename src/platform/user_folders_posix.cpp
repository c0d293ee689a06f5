/*
 * Finds the user's data, preference and desktop folders on Linux from the environment lookup it is
 * given, and falls back to paths under HOME. Each public function first tries an absolute XDG or
 * LOCALAPPDATA variable. It calls home() only when that fails, so HOME is needed only then, and
 * its absence throws an Error naming the folder sought. desktopFolder reads user-dirs.dirs in the
 * config home through desktopEntry before it settles on ~/Desktop.
 */
#include "platform/user_folders.h"

#include "core/error.h"
#include "core/install_layout.h"

#include <fstream>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// An empty value counts as unset, so an empty HOME throws in home() instead of giving paths rooted
// at "/".
std::optional<std::string> nonEmpty(const EnvironmentLookup& env, const std::string& name) {
    auto value = env(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

// The XDG base-directory variables, and LOCALAPPDATA, count only when they hold an absolute
// path; a relative one is ignored.
std::optional<std::string> absolute(const EnvironmentLookup& env, const std::string& name) {
    auto value = env(name);
    if (value && value->starts_with('/'))
        return value;
    return std::nullopt;
}

// `purpose` only names the wanted folder in the error message.
std::string home(const EnvironmentLookup& env, const char* purpose) {
    auto value = nonEmpty(env, "HOME");
    if (!value)
        throw Error(std::string("HOME is not set, so the ") + purpose + " cannot be found.");
    return *value;
}

std::string configHome(const EnvironmentLookup& env, const char* purpose) {
    if (auto config = absolute(env, "XDG_CONFIG_HOME"))
        return *config;
    return home(env, purpose) + "/.config";
}

// The value of the last XDG_DESKTOP_DIR line of user-dirs.dirs, as written there: a quoted
// "$HOME/..." or "/..." with backslash escapes. Nothing when the file or a usable line is missing.
std::optional<std::string> desktopEntry(const std::string& userDirsFile,
                                        const EnvironmentLookup& env) {
    std::ifstream in(userDirsFile, std::ios::binary);
    if (!in)
        return std::nullopt;
    constexpr std::string_view key = "XDG_DESKTOP_DIR=";
    std::optional<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view rest = line;
        // Leading blanks are skipped, so an indented line still counts.
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
        if (!rest.starts_with(key))
            continue;
        rest.remove_prefix(key.size());
        if (!rest.starts_with('"'))
            continue;
        rest.remove_prefix(1);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            // A backslash keeps the next character as it is, so \" does not close the value.
            if (rest[i] == '\\' && i + 1 < rest.size()) {
                value += rest[++i];
            } else if (rest[i] == '"') {
                closed = true;
                break;
            } else {
                value += rest[i];
            }
        }
        // A line without a closing quote is skipped and leaves any earlier match in place.
        if (!closed)
            continue;
        // Example: "$HOME/Schreibtisch" with HOME=/home/u gives /home/u/Schreibtisch, since
        // substr(5) drops the five characters of $HOME. A value such as "$HOMEX" matches neither
        // branch and is ignored.
        if (value == "$HOME" || value.starts_with("$HOME/")) {
            auto homeFolder = nonEmpty(env, "HOME");
            // Without HOME this line is skipped instead of failing, and the search goes on to
            // later lines.
            if (!homeFolder)
                continue;
            found = *homeFolder + value.substr(5);
        } else if (value.starts_with('/')) {
            found = value;
        }
    }
    // Each usable line overwrites found, so the last one wins.
    return found;
}

} // namespace

std::string localAppDataFolder(const EnvironmentLookup& env) {
    if (auto folder = absolute(env, "LOCALAPPDATA"))
        return *folder;
    if (auto dataHome = absolute(env, "XDG_DATA_HOME"))
        return *dataHome;
    // Reached only when neither variable holds an absolute path, and it throws when HOME is unset
    // or empty.
    return home(env, "folder for installed apps (VeltoApps)") + "/.local/share";
}

std::string preferencesFolder(const EnvironmentLookup& env) {
    return configHome(env, "folder of the preferences") + "/" + std::string(layout::companyName) +
           "/" + std::string(layout::productName);
}

std::string desktopFolder(const EnvironmentLookup& env) {
    // When neither XDG_CONFIG_HOME nor HOME is usable, this throws before any file is read.
    const std::string userDirs = configHome(env, "desktop folder") + "/user-dirs.dirs";
    if (auto desktop = desktopEntry(userDirs, env))
        return *desktop;
    return home(env, "desktop folder") + "/Desktop";
}

std::string desktopShortcutFile(const std::string& name, const EnvironmentLookup& env) {
    // The name is appended as given, and the folder is not checked for existence.
    return desktopFolder(env) + "/" + name + ".desktop";
}

} // namespace platform
