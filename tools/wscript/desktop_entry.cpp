#include "desktop_entry.h"

std::string escapeStringValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case ' ':
            // Leading blanks would be dropped by a reader that trims around '='.
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// One argument as the Exec key holds it, before the string escapes: quoted, with the characters
// that are special inside quotes escaped and '%' doubled ('%' starts a field code anywhere in
// Exec).
std::string quotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace

std::string execValue(const std::string& program) {
    std::string command;
    // GLib looks for an Exec line's program before it turns "%%" back into '%', so it would seek
    // a program path holding '%' under a name that does not exist and refuse the whole launcher.
    // Such a program is started by the shell instead, which receives the path as its $0 and runs
    // it as it stands.
    if (program.find('%') != std::string::npos)
        command = "sh -c " + quotedArgument("exec \"$0\"") + " ";
    command += quotedArgument(program);
    // Exec is itself a string value, read with the string escapes first.
    return escapeStringValue(command);
}

std::string desktopEntryText(const DesktopEntry& entry) {
    std::string out = "[Desktop Entry]\n";
    out += "Type=Application\n";
    out += "Name=" + escapeStringValue(entry.name) + "\n";
    out += "Exec=" + execValue(entry.exec) + "\n";
    if (!entry.workingFolder.empty())
        out += "Path=" + escapeStringValue(entry.workingFolder) + "\n";
    if (!entry.comment.empty())
        out += "Comment=" + escapeStringValue(entry.comment) + "\n";
    if (!entry.icon.empty())
        out += "Icon=" + escapeStringValue(entry.icon) + "\n";
    if (!entry.categories.empty())
        out += "Categories=" + escapeStringValue(entry.categories) + "\n";
    if (!entry.windowClass.empty())
        out += "StartupWMClass=" + escapeStringValue(entry.windowClass) + "\n";
    out += "Terminal=false\n";
    if (entry.startupNotify)
        out += "StartupNotify=true\n";
    return out;
}
