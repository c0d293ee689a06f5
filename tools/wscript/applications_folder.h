#pragma once

#include "platform/environment.h"

#include <string>

// The folder of the user's own application-menu entries, where the desktop's menu and search look
// for launchers: $XDG_DATA_HOME/applications, else ~/.local/share/applications. An XDG_DATA_HOME
// that is not an absolute path counts as unset.
std::string
applicationsFolder(const platform::EnvironmentLookup& env = platform::environmentVariable);
