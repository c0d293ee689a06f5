/*
 * Interprets a shortcut script one line at a time. run splits the source into lines, a Cursor
 * turns each line into names, quoted text and one-character symbols, and runStatement consumes
 * those tokens through evaluateObject, evaluateText and evaluateTerm. Values live in m_variables
 * under lower-cased names, each as text, a Shell marker or a shared Shortcut whose fields later
 * statements fill in. save turns a shortcut into a DesktopEntry and installs its icon into the
 * theme when the icon can be read. It then writes the launcher into the desktop folder, made
 * executable, and into the application menu folder. Any failure is rethrown carrying its line
 * number.
 */
#include "script_host.h"

#include "desktop_entry.h"
#include "launcher_icon.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "core/paths.h"
#include "core/text.h"
#include "platform/desktop_places.h"
#include "platform/user_folders.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Lower-cases ASCII only; bytes of multi-byte UTF-8 text pass unchanged, so comparisons against
// the ASCII keywords stay exact.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return s;
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits on '\n' and drops every '\r', so CRLF and LF sources give the same lines; a source ending
// in '\n' yields a final empty line, which run skips because its cursor is at the end at once.
std::vector<std::string> splitLines(const std::string& source) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : source) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

// Writes <name>.desktop into `folder`, made first with its parents; answers the file's path.
std::string saveLauncher(const std::string& folder, const std::string& name,
                         const std::string& text, const char* what) {
    std::error_code error;
    // create_directories succeeds when the folder already exists; the error-code form reports a
    // failure here instead of throwing filesystem_error.
    std::filesystem::create_directories(toFsPath(folder), error);
    if (error)
        throw Error(std::string("cannot create the ") + what + " folder " + folder + ": " +
                    error.message());
    const std::string launcher = paths::native::join(folder, name + ".desktop");
    text::writeTextFile(launcher, text);
    return launcher;
}

} // namespace

struct ScriptHost::Token {
    enum class Kind { Name, Text, Symbol, End };
    Kind kind;
    std::string value; // names lower-cased; text unquoted; one symbol character
    // The token as written in the source, used only in error messages; the End token's spelling
    // reads "end of line".
    std::string spelling;
};

class ScriptHost::Cursor final {
public:
    // Tokenizes the whole line at construction; blanks and tabs only separate tokens, and any
    // character outside names, strings and the five symbols fails the line.
    explicit Cursor(const std::string& line) {
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (isLetter(c)) {
                std::size_t j = i;
                // A name starts with a letter and continues with letters, digits and '_'; e.g.
                // CreateObject is stored with value createobject and spelling CreateObject.
                while (j < line.size() && (isLetter(line[j]) || isDigit(line[j]) || line[j] == '_'))
                    ++j;
                const std::string word = line.substr(i, j - i);
                m_tokens.push_back({Token::Kind::Name, lowered(word), word});
                i = j;
            } else if (c == '"') {
                // A string literal; "" inside it stands for one double quote.
                std::string value;
                std::size_t j = i + 1;
                for (;;) {
                    if (j >= line.size())
                        throw Error("unterminated string");
                    if (line[j] == '"') {
                        // E.g. the literal "a""b" gives the value a"b, while the spelling keeps
                        // the quotes as written.
                        if (j + 1 < line.size() && line[j + 1] == '"') {
                            value += '"';
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    value += line[j++];
                }
                m_tokens.push_back({Token::Kind::Text, value, line.substr(i, j - i)});
                i = j;
            } else if (c == '=' || c == '(' || c == ')' || c == '.' || c == '&') {
                m_tokens.push_back({Token::Kind::Symbol, std::string(1, c), std::string(1, c)});
                ++i;
            } else {
                throw Error("unexpected character '" + std::string(1, c) + "'");
            }
        }
        // End is always the last token: peek clamps to it and next never moves past it.
        m_tokens.push_back({Token::Kind::End, "", "end of line"});
    }

    bool atEnd() const { return peek().kind == Token::Kind::End; }
    const Token& peek(std::size_t ahead = 0) const {
        // Looking past the last token yields End, so isSymbol and isWord with any ahead answer
        // false instead of reading out of range.
        return m_tokens[std::min(m_position + ahead, m_tokens.size() - 1)];
    }
    bool isSymbol(char symbol, std::size_t ahead = 0) const {
        return peek(ahead).kind == Token::Kind::Symbol && peek(ahead).value[0] == symbol;
    }
    bool isWord(const char* word, std::size_t ahead = 0) const {
        return peek(ahead).kind == Token::Kind::Name && peek(ahead).value == word;
    }

    // The returned reference stays valid for the Cursor's life, because m_tokens only grows in the
    // constructor.
    const Token& next() {
        const Token& token = peek();
        if (m_position < m_tokens.size() - 1)
            ++m_position;
        return token;
    }
    std::string name() {
        if (peek().kind != Token::Kind::Name)
            throw unexpected("a name");
        return next().value;
    }
    void symbol(char symbol) {
        if (!isSymbol(symbol))
            throw unexpected("'" + std::string(1, symbol) + "'");
        next();
    }
    void word(const char* word) {
        if (!isWord(word))
            throw unexpected(word);
        next();
    }
    // Only checks that the statement used every token; End itself is never consumed.
    void end() {
        if (!atEnd())
            throw unexpected("the end of the line");
    }
    // Names what was expected and the current token's spelling, e.g. "expected '=' but found end
    // of line".
    Error unexpected(const std::string& expected) const {
        return Error("expected " + expected + " but found " + peek().spelling);
    }

private:
    std::vector<Token> m_tokens;
    std::size_t m_position = 0;
};

void ScriptHost::run(const std::string& source) {
    const std::vector<std::string> lines = splitLines(source);
    // Lines are numbered from 1 in messages; an empty or blank line produces only End and is
    // skipped.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        try {
            Cursor cursor(lines[i]);
            if (!cursor.atEnd())
                runStatement(cursor);
        } catch (const std::exception& e) {
            // Every failure, including file errors raised by save, is rethrown as Error with the
            // line prefix, so the original exception type is lost.
            throw Error("line " + std::to_string(i + 1) + ": " + e.what());
        }
    }
}

void ScriptHost::runStatement(Cursor& cursor) {
    // Set takes an object expression and a plain assignment takes text, so Set v = "x" and v =
    // CreateObject(...) are both rejected.
    if (cursor.isWord("set")) {
        cursor.next();
        const std::string name = cursor.name();
        cursor.symbol('=');
        Value value = evaluateObject(cursor);
        cursor.end();
        // Assigning replaces any earlier value of the name, whatever its kind.
        m_variables[name] = std::move(value);
        return;
    }
    const std::string name = cursor.name();
    if (cursor.isSymbol('=')) {
        cursor.next();
        std::string value = evaluateText(cursor);
        cursor.end();
        m_variables[name] = std::move(value);
        return;
    }
    cursor.symbol('.');
    const std::string member = cursor.name();
    // Looked up before the member is checked, so a missing or non-shortcut variable is reported
    // ahead of an unknown member.
    const std::shared_ptr<Shortcut> shortcut = shortcutVariable(name);
    // Save takes no parentheses: in s.Save() the '(' fails end().
    if (member == "save") {
        cursor.end();
        save(*shortcut);
        return;
    }
    // Points at the field of the shared Shortcut held in m_variables, so the assignment below
    // updates the stored shortcut itself.
    std::string* property = nullptr;
    if (member == "targetpath")
        property = &shortcut->targetPath;
    else if (member == "workingdirectory")
        property = &shortcut->workingDirectory;
    else if (member == "iconlocation")
        property = &shortcut->iconLocation;
    else
        throw Error("the shortcut has no property or method '" + member + "'");
    cursor.symbol('=');
    *property = evaluateText(cursor);
    cursor.end();
}

ScriptHost::Value ScriptHost::evaluateObject(Cursor& cursor) {
    if (cursor.isWord("createobject")) {
        cursor.next();
        cursor.symbol('(');
        const std::string progId = evaluateText(cursor);
        cursor.symbol(')');
        // The ProgID is compared case-insensitively, e.g. "wscript.SHELL" is accepted; any other
        // ProgID is rejected.
        if (lowered(progId) != "wscript.shell")
            throw Error("cannot create the object '" + progId + "'");
        return Shell{};
    }
    const std::string name = cursor.name();
    // Otherwise only <shell>.CreateShortcut(path) is accepted, and the new shortcut starts with
    // only its path set.
    requireShell(name);
    cursor.symbol('.');
    cursor.word("createshortcut");
    cursor.symbol('(');
    auto shortcut = std::make_shared<Shortcut>();
    shortcut->path = evaluateText(cursor);
    cursor.symbol(')');
    return shortcut;
}

std::string ScriptHost::evaluateText(Cursor& cursor) {
    std::string value = evaluateTerm(cursor);
    // & joins terms left to right; text has no parentheses or other operators.
    while (cursor.isSymbol('&')) {
        cursor.next();
        value += evaluateTerm(cursor);
    }
    return value;
}

std::string ScriptHost::evaluateTerm(Cursor& cursor) {
    // A term is a literal, a variable holding text, or <shell>.SpecialFolders(name).
    if (cursor.peek().kind == Token::Kind::Text)
        return cursor.next().value;
    const std::string name = cursor.name();
    if (!cursor.isSymbol('.')) {
        const Value& value = variable(name);
        if (const auto* text = std::get_if<std::string>(&value))
            return *text;
        throw Error("'" + name + "' is an object, not a text");
    }
    requireShell(name);
    cursor.next();
    cursor.word("specialfolders");
    cursor.symbol('(');
    const std::string folder = evaluateText(cursor);
    cursor.symbol(')');
    // Only "Desktop" is known, in any case, and it answers the same folder that save writes the
    // launcher into.
    if (lowered(folder) != "desktop")
        throw Error("the special folder '" + folder + "' is not known here");
    return platform::desktopFolder();
}

const ScriptHost::Value& ScriptHost::variable(const std::string& name) const {
    const auto found = m_variables.find(name);
    if (found == m_variables.end())
        throw Error("the variable '" + name + "' has no value");
    return found->second;
}

std::shared_ptr<ScriptHost::Shortcut> ScriptHost::shortcutVariable(const std::string& name) const {
    const auto* shortcut = std::get_if<std::shared_ptr<Shortcut>>(&variable(name));
    if (!shortcut)
        throw Error("'" + name + "' is not a shortcut");
    return *shortcut;
}

void ScriptHost::requireShell(const std::string& name) const {
    if (!std::holds_alternative<Shell>(variable(name)))
        throw Error("'" + name + "' is not a WScript.Shell object");
}

void ScriptHost::save(const Shortcut& shortcut) {
    // The shortcut is named by its path, in either separator style; only its name is kept, and
    // the launcher goes to this desktop's own folder.
    const std::string fileName = paths::windows::baseName(shortcut.path);
    // The name needs at least one character before .lnk: e.g. App.LNK gives App, while a bare
    // ".lnk" is rejected.
    if (fileName.size() <= 4 || lowered(fileName.substr(fileName.size() - 4)) != ".lnk")
        throw Error("the shortcut path '" + shortcut.path + "' does not end in a name and .lnk");
    if (shortcut.targetPath.empty())
        throw Error("the shortcut has no TargetPath");
    const std::string name = fileName.substr(0, fileName.size() - 4);

    DesktopEntry entry;
    entry.name = name;
    entry.exec = shortcut.targetPath;
    entry.workingFolder = shortcut.workingDirectory;
    // The icon's images go into the user's icon theme and the launcher names them there; an icon
    // file that cannot be read is named as it is, for a desktop that can read it after all.
    entry.icon = shortcut.iconLocation;
    // When installThemeIcon places no image, entry.icon keeps the icon path; when it throws, save
    // fails before any launcher is written.
    if (!shortcut.iconLocation.empty()) {
        const std::string iconName = platform::launcherIconName(name);
        if (installThemeIcon(shortcut.iconLocation, platform::iconThemeFolder(), iconName))
            entry.icon = iconName;
    }
    // The started program's windows carry its executable's base name as their class.
    entry.windowClass = paths::windows::baseNameWithoutExtension(shortcut.targetPath);
    // A web site's app: under the menu's network programs, not under "Other".
    entry.categories = "Network;";
    entry.comment = "تطبيق سطح مكتب للموقع";
    entry.startupNotify = true;

    // The same launcher twice: on the desktop, executable as desktops ask of launchers there, and
    // in the application menu, where the desktop's search and menu find it.
    const std::string text = desktopEntryText(entry);
    // The desktop copy is written and made executable before the menu copy, so a failure in the
    // menu folder leaves the desktop launcher in place.
    const std::string launcher = saveLauncher(platform::desktopFolder(), name, text, "desktop");
    using std::filesystem::perms;
    std::error_code error;
    // Sets mode 0755: everything for the owner, read and execute for group and others.
    std::filesystem::permissions(toFsPath(launcher),
                                 perms::owner_all | perms::group_read | perms::group_exec |
                                     perms::others_read | perms::others_exec,
                                 error);
    if (error)
        throw Error("cannot make the launcher " + launcher + " executable: " + error.message());
    saveLauncher(platform::applicationsFolder(), name, text, "application menu");
}
