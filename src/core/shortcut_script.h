#pragma once

#include <string>

// The Windows Script Host script that saves the desktop shortcut of an installed app: nine lines,
// each starting with six blanks, LF line ends, no line end after the last one. Values are inserted
// unchanged, except that a double quote inside a value is written twice, as the script's strings
// escape it; Windows paths never hold one, so their scripts are the values as they stand.
std::string shortcutScript(const std::string& name, const std::string& executableTarget,
                           const std::string& installFolder, const std::string& iconTarget);
