/*
 * Builds the text of a VBScript for the Windows Script Host that saves a desktop shortcut named
 * after the app, aimed at the installed executable, with its working folder and icon; the values
 * go into the script as they are.
 */
#include "app/shortcut_script.h"

#include <string_view>

std::string shortcutScript(const std::string& name, const std::string& executableTarget,
                           const std::string& installFolder, const std::string& iconTarget) {
    constexpr std::string_view indent = "      ";
    std::string script;
    // Each line is indented six spaces and ends with a newline.
    auto line = [&](std::string_view text) {
        script += indent;
        script += text;
        script += '\n';
    };
    line(R"(Set sh = CreateObject("WScript.Shell"))");
    line(R"(desktopPath = sh.SpecialFolders("Desktop") )");
    // With the name Shop this gives <Desktop>\Shop.lnk.
    line(R"(shortcutPath = desktopPath & "\)" + name + R"(.lnk")");
    line(R"(Set shortcut = sh.CreateShortcut(shortcutPath))");
    line(R"(shortcut.TargetPath = ")" + executableTarget + '"');
    line(R"(shortcut.WorkingDirectory = ")" + installFolder + '"');
    line(R"(shortcut.IconLocation = ")" + iconTarget + '"');
    line("shortcut.Save");
    // The script ends with one more indent after the last newline.
    script += indent;
    return script;
}
