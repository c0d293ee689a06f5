#pragma once

#include "platform/environment.h"

#include <string>

namespace platform {

// The local application-data folder under which VeltoApps lives, always a full path: a relative
// LOCALAPPDATA would put the install folder under whatever folder is current and give the
// shortcut relative paths, so it counts as not set.
// Windows: LOCALAPPDATA, and an Error with a clear message when it is not set (or relative).
// Linux: LOCALAPPDATA when set (and absolute), else XDG_DATA_HOME, else $HOME/.local/share.
std::string localAppDataFolder(const EnvironmentLookup& env = environmentVariable);

// The folder of the preference file shared by every copy of the program.
// Windows: %APPDATA%\Veltorum\Tessarine. Linux: $XDG_CONFIG_HOME (else
// ~/.config)/Veltorum/Tessarine.
std::string preferencesFolder(const EnvironmentLookup& env = environmentVariable);

// The user's desktop folder.
// Linux: XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (with $HOME expanded), else
// ~/Desktop. Windows: the Desktop known folder.
std::string desktopFolder(const EnvironmentLookup& env = environmentVariable);

// The file that the shortcut script saves for an app named `name`, in the desktop folder.
// Windows: <name>.lnk. Linux: <name>.desktop, the launcher that the wscript.exe stand-in saves.
std::string desktopShortcutFile(const std::string& name,
                                const EnvironmentLookup& env = environmentVariable);

} // namespace platform
