#pragma once

#include <string>

// What a saved shortcut becomes on a freedesktop desktop: a launcher file.
struct DesktopEntry {
    std::string name;           // the launcher's shown name
    std::string exec;           // the program to start, one path
    std::string workingFolder;  // may be empty
    std::string icon;           // may be empty
    std::string windowClass;    // the started program's window class
    std::string comment;        // the launcher's tooltip; may be empty
    std::string categories;     // the menu's categories, each ended by ';'; may be empty
    bool startupNotify = false; // the started program tells the desktop when its window is up
};

// The text of the .desktop file, with every value escaped by the Desktop Entry rules.
std::string desktopEntryText(const DesktopEntry& entry);

// One program path as the Exec key holds it: quoted, with the characters that are special inside
// quotes escaped, '%' doubled, then escaped again as a string value. A path holding '%' is handed
// to the shell as its $0 (sh -c "exec \"$0\"" <path>), so that launchers built on GLib find it.
std::string execValue(const std::string& program);

// A string value escaped for a key file (backslash, line ends, tabs, a leading blank).
std::string escapeStringValue(const std::string& value);
