#pragma once

#include "platform/environment.h"
#include "toolkit/browser_launcher.h"

#include <functional>
#include <string>
#include <vector>

// Everything of the outside world that the builder reaches, with the real parts as defaults, so
// that tests can put in their own executable path, environment, process runner or launcher.
struct BuilderServices {
    std::function<std::string()> executablePath;
    platform::EnvironmentLookup environment;
    // Answers the program's exit status.
    std::function<int(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& programFolder)>
        runProcess;
    BrowserLauncher openUrl;
    std::string preferencesFile; // full path of the preference file

    static BuilderServices real();
};
