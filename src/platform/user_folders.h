#pragma once

#include "platform/environment.h"

#include <string>

namespace platform {

// The local application-data folder under which VeltoApps lives.
// Windows: LOCALAPPDATA, and an Error with a clear message when it is not set.
// Linux: LOCALAPPDATA when set, else XDG_DATA_HOME, else $HOME/.local/share.
std::string localAppDataFolder(const EnvironmentLookup& env = environmentVariable);

// The folder of the preference file shared by every copy of the program.
// Windows: %APPDATA%\Veltorum\Tessarine. Linux: $XDG_CONFIG_HOME (else
// ~/.config)/Veltorum/Tessarine.
std::string preferencesFolder(const EnvironmentLookup& env = environmentVariable);

// The user's desktop folder.
// Linux: XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (with $HOME expanded), else
// ~/Desktop. Windows: the Desktop known folder.
std::string desktopFolder(const EnvironmentLookup& env = environmentVariable);

} // namespace platform
