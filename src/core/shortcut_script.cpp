/*
 * Builds the script one line at a time through the line lambda, which adds the indent and an LF,
 * and passes each value through literal before it goes between quotes.
 */
#include "core/shortcut_script.h"

#include <string_view>

namespace {

// A value inside one of the script's string literals.
std::string literal(const std::string& value) {
    // Example: a"b becomes a""b; text without quotes is copied as it stands.
    std::string escaped;
    for (const char c : value) {
        escaped += c;
        if (c == '"')
            escaped += '"';
    }
    return escaped;
}

} // namespace

std::string shortcutScript(const std::string& name, const std::string& executableTarget,
                           const std::string& installFolder, const std::string& iconTarget) {
    constexpr std::string_view indent = "      ";
    std::string script;
    auto line = [&](std::string_view text) {
        script += indent;
        script += text;
        script += '\n';
    };
    line(R"(Set sh = CreateObject("WScript.Shell"))");
    // The raw string ends in a blank, so this line carries a space before its line end.
    line(R"(desktopPath = sh.SpecialFolders("Desktop") )");
    // With the name Mail this line reads shortcutPath = desktopPath & "\Mail.lnk"; the backslash
    // is plain text inside the script's string.
    line(R"(shortcutPath = desktopPath & "\)" + literal(name) + R"(.lnk")");
    line(R"(Set shortcut = sh.CreateShortcut(shortcutPath))");
    line(R"(shortcut.TargetPath = ")" + literal(executableTarget) + '"');
    line(R"(shortcut.WorkingDirectory = ")" + literal(installFolder) + '"');
    line(R"(shortcut.IconLocation = ")" + literal(iconTarget) + '"');
    line("shortcut.Save");
    // The last line is the indent alone, with no line end after it.
    script += indent;
    return script;
}
