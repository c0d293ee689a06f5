#pragma once

#include "platform/environment.h"

#include <string>
#include <vector>

// Where the desktop keeps what the shortcut script's host makes for an app: its launchers and,
// on Linux, its icon in the user's icon theme.
namespace platform {

// The icon theme's name for an app's icon: "veltoapps-<name>", apart from every other program's
// icon names.
std::string launcherIconName(const std::string& appName);

// Every file the host saves for the app named `name` that is there now: on Windows its desktop
// shortcut; on Linux its launcher on the desktop and in the application menu, and its icon's
// images in the user's icon theme.
std::vector<std::string> launcherFiles(const std::string& name,
                                       const EnvironmentLookup& env = environmentVariable);

#ifndef _WIN32
// The folder of the user's own application-menu entries, where the desktop's menu and search look
// for launchers: $XDG_DATA_HOME/applications, else ~/.local/share/applications. An XDG_DATA_HOME
// that is not an absolute path counts as unset.
std::string applicationsFolder(const EnvironmentLookup& env = environmentVariable);

// The user's own part of the hicolor icon theme, which every desktop reads:
// $XDG_DATA_HOME/icons/hicolor, else ~/.local/share/icons/hicolor (the same rule as above).
std::string iconThemeFolder(const EnvironmentLookup& env = environmentVariable);
#endif

} // namespace platform
