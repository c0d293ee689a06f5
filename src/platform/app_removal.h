#pragma once

#include "platform/environment.h"

#include <string>
#include <vector>

// Removing an installed app: what goes, found from the install layout and the desktop's places
// alone, and the removal itself. Only the app's own things are touched: its install folder under
// the VeltoApps folder of the user's local application data (and only when the running program is
// the app's own executable there), the launchers the shortcut script's host saved for it (only
// those that start that executable), its icon in the user's icon theme, and its web profile's
// folders. Nothing is followed through a link: a link found in any of these places is removed as
// a link, never what it points to.
namespace removal {

struct Plan {
    std::string name;                     // the app's name, its executable's base name
    std::string installFolder;            // <local app data>/VeltoApps/<name>
    std::vector<std::string> launchers;   // on the desktop, in the application menu
    std::vector<std::string> icons;       // the icon theme's images of the app's icon
    std::vector<std::string> dataFolders; // the web profile's folders (saved logins, data, cache)
};

// The plan for the app whose executable is `executablePath`, with its web profile in
// `profileFolders` (each must end in a folder named after the app). Throws Error (in Arabic, for
// the user) when the program is not an installed app in its own install folder: a copy elsewhere
// (the builder, a folder the user made) is never removed.
Plan planFor(const std::string& executablePath, const std::vector<std::string>& profileFolders,
             const platform::EnvironmentLookup& env = platform::environmentVariable);

// Removes the launchers and icons first, so that nothing starts the app again while it ends.
// Answers what could not be removed (empty when everything went).
std::vector<std::string> removeLaunchers(const Plan& plan);

// Removes the data folders and the install folder, then whatever of the launchers is left.
// `keep` is left where it is (on Windows the running executable, which cannot go while it runs),
// and with it the install folder itself. Answers what could not be removed.
std::vector<std::string> removeEverything(const Plan& plan, const std::string& keep = {});

} // namespace removal
