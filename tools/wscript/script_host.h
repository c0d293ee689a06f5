#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

// Runs the part of the Windows Script Host language that the installer's shortcut script uses:
//   Set sh = CreateObject("WScript.Shell")
//   v = sh.SpecialFolders("Desktop") & "..."      (string literals, variables and & to join)
//   Set s = sh.CreateShortcut(path)
//   s.TargetPath = ... / s.WorkingDirectory = ... / s.IconLocation = ...
//   s.Save
// Keywords, names and properties are case-insensitive, as in the Script Host. Save writes the
// shortcut as a launcher <name>.desktop into the desktop folder and into the application menu's
// folder. Anything else stops the run with an Error whose message starts with "line <n>: ".
class ScriptHost final {
public:
    void run(const std::string& source);

private:
    struct Shell {};
    struct Shortcut {
        std::string path;
        std::string targetPath;
        std::string workingDirectory;
        std::string iconLocation;
    };
    using Value = std::variant<std::string, Shell, std::shared_ptr<Shortcut>>;
    struct Token;
    class Cursor;

    void runStatement(Cursor& cursor);
    Value evaluateObject(Cursor& cursor);
    std::string evaluateText(Cursor& cursor);
    std::string evaluateTerm(Cursor& cursor);
    const Value& variable(const std::string& name) const;
    std::shared_ptr<Shortcut> shortcutVariable(const std::string& name) const;
    void requireShell(const std::string& name) const;
    static void save(const Shortcut& shortcut);

    std::map<std::string, Value> m_variables; // keys lower-cased
};
