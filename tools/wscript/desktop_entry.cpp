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

std::string execValue(const std::string& program) {
    // Inside a quoted argument '"', '`', '$' and '\' need a backslash; '%' starts a field code
    // anywhere in Exec, so a literal one is doubled.
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Exec is itself a string value, read with the string escapes first.
    return escapeStringValue(quoted);
}

std::string desktopEntryText(const DesktopEntry& entry) {
    std::string out = "[Desktop Entry]\n";
    out += "Type=Application\n";
    out += "Name=" + escapeStringValue(entry.name) + "\n";
    out += "Exec=" + execValue(entry.exec) + "\n";
    if (!entry.workingFolder.empty())
        out += "Path=" + escapeStringValue(entry.workingFolder) + "\n";
    if (!entry.icon.empty())
        out += "Icon=" + escapeStringValue(entry.icon) + "\n";
    if (!entry.windowClass.empty())
        out += "StartupWMClass=" + escapeStringValue(entry.windowClass) + "\n";
    out += "Terminal=false\n";
    return out;
}
