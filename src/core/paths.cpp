/*
 * Takes paths apart and puts them together as text under Windows or POSIX rules, without touching
 * the file system. Each public function parses its input with parseWindows or parsePosix into a
 * root, a prefix and a body. It then hands that, with the matching separator test, to shared
 * helpers that strip trailing separators and find the last part. joinAll builds its result from
 * left to right: a rooted part replaces what came before, except that a Windows root-relative part
 * keeps the drive or share already there. isPlainAbsolute accepts a rooted path only when every
 * part after the root is a plain name.
 */
#include "core/paths.h"

#include <string_view>

namespace paths {

namespace {

// Drive is "C:\", Network is "\\server\share", RootRelative a single leading separator under
// Windows rules, Posix a leading '/'; None is a relative path.
enum class RootKind { None, Drive, Network, RootRelative, Posix };

// A path taken apart: its root as written, and the body of separator-delimited parts after it.
// For a network root the one separator that follows the share belongs to neither: it only
// divides the root from the body.
struct Parsed {
    RootKind kind = RootKind::None;
    std::string_view root;
    std::string_view prefix; // root, plus the separator after a network root when there is one
    std::string_view body;
};

bool isWindowsSeparator(char c) {
    return c == '\\' || c == '/';
}
bool isPosixSeparator(char c) {
    return c == '/';
}
bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

using SeparatorTest = bool (*)(char);

Parsed parseWindows(std::string_view p) {
    Parsed r;
    // The separator after the colon is required: "C:foo" is no drive root and falls through to a
    // relative body "C:foo".
    if (p.size() >= 3 && isAsciiLetter(p[0]) && p[1] == ':' && isWindowsSeparator(p[2])) {
        r.kind = RootKind::Drive;
        r.root = r.prefix = p.substr(0, 3);
        r.body = p.substr(3);
        return r;
    }
    if (p.size() >= 2 && isWindowsSeparator(p[0]) && isWindowsSeparator(p[1])) {
        // Network root: two separators, a server name, a separator, a share name.
        std::size_t serverEnd = 2;
        while (serverEnd < p.size() && !isWindowsSeparator(p[serverEnd]))
            ++serverEnd;
        // A server name and a separator after it are both needed; "\\server" alone fails here and
        // falls through to RootRelative, with root "\" and body "\server".
        if (serverEnd > 2 && serverEnd < p.size()) {
            std::size_t shareEnd = serverEnd + 1;
            while (shareEnd < p.size() && !isWindowsSeparator(p[shareEnd]))
                ++shareEnd;
            if (shareEnd > serverEnd + 1) {
                r.kind = RootKind::Network;
                r.root = p.substr(0, shareEnd);
                // "\\srv\share\a" gives root "\\srv\share", prefix "\\srv\share\" and body "a";
                // "\\srv\share" gives a prefix equal to its root and an empty body.
                if (shareEnd < p.size()) {
                    r.prefix = p.substr(0, shareEnd + 1);
                    r.body = p.substr(shareEnd + 1);
                } else {
                    r.prefix = r.root;
                }
                return r;
            }
        }
    }
    if (!p.empty() && isWindowsSeparator(p[0])) {
        r.kind = RootKind::RootRelative;
        r.root = r.prefix = p.substr(0, 1);
        r.body = p.substr(1);
        return r;
    }
    r.body = p;
    return r;
}

Parsed parsePosix(std::string_view p) {
    Parsed r;
    if (!p.empty() && p[0] == '/') {
        r.kind = RootKind::Posix;
        r.root = r.prefix = p.substr(0, 1);
        r.body = p.substr(1);
        return r;
    }
    r.body = p;
    return r;
}

// Whether every separator-delimited part of a body is a name: none empty, "." or "..", and none
// holding a character that `forbidden` refuses.
bool allPartsAreNames(std::string_view body, SeparatorTest isSep, bool (*forbidden)(char)) {
    // An empty body is refused, so a bare root is never plain; a trailing separator leaves an
    // empty last part, so "a/b/" is refused at its third part.
    if (body.empty())
        return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < body.size() && !isSep(body[end]))
            ++end;
        const std::string_view part = body.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        for (char c : part)
            if (forbidden(c))
                return false;
        if (end == body.size())
            return true;
        start = end + 1;
    }
}

// Separators are absent from this list because the split has already removed them from each part.
bool forbiddenInWindowsName(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' ||
           c == '|' || c == '?' || c == '*';
}

bool forbiddenInPosixName(char c) {
    return c == '\0';
}

std::string_view withoutTrailingSeparators(std::string_view s, SeparatorTest isSep) {
    while (!s.empty() && isSep(s.back()))
        s.remove_suffix(1);
    return s;
}

// The last part of a body whose trailing separators are already removed; empty when the body is.
std::string_view lastPart(std::string_view body, SeparatorTest isSep) {
    std::size_t i = body.size();
    while (i > 0 && !isSep(body[i - 1]))
        --i;
    return body.substr(i);
}

bool hasSeparator(std::string_view s, SeparatorTest isSep) {
    for (char c : s)
        if (isSep(c))
            return true;
    return false;
}

// Trailing separators go first, so "C:\Apps\" has the directory "C:\". For "C:\Apps\Tool.exe" the
// last part "Tool.exe" is cut, the separator before it removed, and the prefix put back:
// "C:\Apps". A single relative part gives ".".
std::string directoryPartOf(const Parsed& p, SeparatorTest isSep) {
    std::string_view body = withoutTrailingSeparators(p.body, isSep);
    if (!hasSeparator(body, isSep)) // one part or none
        return p.kind == RootKind::None ? std::string(".") : std::string(p.root);
    std::string_view last = lastPart(body, isSep);
    body.remove_suffix(last.size());
    body = withoutTrailingSeparators(body, isSep);
    // Only separators stood before the last part, as in "//x" under POSIX rules, so the root is
    // the directory.
    if (body.empty())
        return std::string(p.root);
    // The prefix supplies the separator that divides a network share from the body:
    // "\\srv\share\a\b" gives "\\srv\share\a".
    return std::string(p.prefix) + std::string(body);
}

// A bare root such as "C:\" is its own base name; an empty relative path gives an empty one.
std::string baseNameOf(const Parsed& p, SeparatorTest isSep) {
    std::string_view body = withoutTrailingSeparators(p.body, isSep);
    if (body.empty())
        return std::string(p.root);
    return std::string(lastPart(body, isSep));
}

// ".." stays whole, and so does a name whose only dot is its first character, such as ".profile"
// or "."; "a.tar.gz" gives "a.tar". A bare root gives an empty text here, unlike baseNameOf.
std::string baseNameWithoutExtensionOf(const Parsed& p, SeparatorTest isSep) {
    std::string_view part = lastPart(withoutTrailingSeparators(p.body, isSep), isSep);
    if (part == "..")
        return std::string(part);
    std::size_t dot = part.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string(part);
    return std::string(part.substr(0, dot));
}

// A separator is added only between a non-empty result and a part, and only when the result does
// not already end in one: "C:\" and "Apps" give "C:\Apps".
void appendPart(std::string& result, const std::string& part, SeparatorTest isSep, char sep) {
    if (!result.empty() && !isSep(result.back()))
        result += sep;
    result += part;
}

} // namespace

namespace windows {

// Empty parts are skipped. A drive or network part, or a root-relative part after a result without
// a drive or share, replaces the whole result.
std::string joinAll(const std::vector<std::string>& parts) {
    std::string result;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        Parsed parsed = parseWindows(part);
        if (parsed.kind == RootKind::None) {
            appendPart(result, part, isWindowsSeparator, separator);
            continue;
        }
        if (parsed.kind == RootKind::RootRelative) {
            // "\Temp" after "C:\Apps" means the root of that same drive (or share): "C:\Temp".
            Parsed sofar = parseWindows(result);
            if (sofar.kind == RootKind::Drive) {
                // The first two characters are the drive letter and colon: "C:\Apps" then "\Temp"
                // gives "C:\Temp".
                result = result.substr(0, 2) + part;
                continue;
            }
            if (sofar.kind == RootKind::Network) {
                // "\\srv\share\a" then "\Temp" gives "\\srv\share\Temp".
                result = std::string(sofar.root) + part;
                continue;
            }
        }
        result = part;
    }
    return result;
}

std::string join(const std::string& first, const std::string& second) {
    return joinAll({first, second});
}

std::string directoryPart(const std::string& path) {
    return directoryPartOf(parseWindows(path), isWindowsSeparator);
}

std::string baseName(const std::string& path) {
    return baseNameOf(parseWindows(path), isWindowsSeparator);
}

std::string baseNameWithoutExtension(const std::string& path) {
    return baseNameWithoutExtensionOf(parseWindows(path), isWindowsSeparator);
}

bool isPlainAbsolute(const std::string& path) {
    const Parsed p = parseWindows(path);
    if (p.kind == RootKind::Drive)
        return allPartsAreNames(p.body, isWindowsSeparator, forbiddenInWindowsName);
    // A bare share, with no separator after it, is refused, as are relative and root-relative
    // paths. substr(2) below drops the two leading separators so the server and the share are
    // checked as ordinary parts.
    if (p.kind != RootKind::Network || p.prefix.size() == p.root.size())
        return false;
    // The server and the share are names too; "\\?\" and "\\.\" begin device paths.
    return allPartsAreNames(p.root.substr(2), isWindowsSeparator, forbiddenInWindowsName) &&
           allPartsAreNames(p.body, isWindowsSeparator, forbiddenInWindowsName);
}

} // namespace windows

namespace posix {

// Any part that begins with '/' starts the result over: "a" then "/b" gives "/b", while "/opt/"
// then "x" gives "/opt/x".
std::string joinAll(const std::vector<std::string>& parts) {
    std::string result;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (part.front() == separator)
            result = part;
        else
            appendPart(result, part, isPosixSeparator, separator);
    }
    return result;
}

std::string join(const std::string& first, const std::string& second) {
    return joinAll({first, second});
}

std::string directoryPart(const std::string& path) {
    return directoryPartOf(parsePosix(path), isPosixSeparator);
}

std::string baseName(const std::string& path) {
    return baseNameOf(parsePosix(path), isPosixSeparator);
}

std::string baseNameWithoutExtension(const std::string& path) {
    return baseNameWithoutExtensionOf(parsePosix(path), isPosixSeparator);
}

// "/" alone is refused for its empty body, and "/a//b" or "/a/./b" for an empty or "." part.
bool isPlainAbsolute(const std::string& path) {
    const Parsed p = parsePosix(path);
    return p.kind == RootKind::Posix &&
           allPartsAreNames(p.body, isPosixSeparator, forbiddenInPosixName);
}

} // namespace posix

} // namespace paths
