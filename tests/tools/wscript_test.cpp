// The wscript.exe stand-in as a real process on real temporary home folders.
#include "tools/support/tool_run.h"

#include "core/script_encoding.h"
#include "core/shortcut_script.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// desktop-file-validate on one launcher: exit status, and what it reports (errors and warnings).
ToolResult validate(const fs::path& launcher) {
    // runTool keeps only stderr, so the validator's stdout is sent there too; the launcher path
    // goes in as $0, so the shell never reads it as code.
    return runTool("/bin/sh",
                   {"-c", "exec desktop-file-validate --no-hints \"$0\" 1>&2", launcher.string()},
                   {{"PATH", "/usr/bin:/bin"}});
}

// Each test gets a fresh folder with home and config below it, and the tool sees only HOME,
// XDG_CONFIG_HOME and a short PATH, so XDG_DATA_HOME is unset unless a test adds it.
class WscriptTest : public ::testing::Test {
protected:
    fs::path home() const { return m_folder.path() / "home"; }
    fs::path config() const { return m_folder.path() / "config"; }
    // The menu folder the tool falls back to while XDG_DATA_HOME is unset or unusable.
    fs::path menu() const { return home() / ".local/share/applications"; }
    std::map<std::string, std::string> environment() const {
        return {{"HOME", home().string()},
                {"XDG_CONFIG_HOME", config().string()},
                {"PATH", "/usr/bin:/bin"}};
    }

    ToolResult run(const fs::path& script) { return run(script, environment()); }
    ToolResult run(const fs::path& script, const std::map<std::string, std::string>& env) {
        return runTool(builtTool("wscript.exe"), {script.string()}, env);
    }
    // Every script is written to the same script.vbs, so a second call replaces the first.
    fs::path script(const std::string& bytes) {
        const fs::path file = m_folder.path() / "script.vbs";
        writeBytes(file, bytes);
        return file;
    }

    TempFolder m_folder;
};

TEST_F(WscriptTest, SavesTheShortcutAsAnExecutableLauncherWithEscapedValues) {
    // Quotes, $, `, backslash, % and blanks in the target: the Exec key quotes the path, escapes
    // what is special inside quotes, doubles %, then escapes backslashes once more as a string.
    // A path with % is given to sh as its $0, so that GLib can find the program.
    // Keywords and names in any case, as the Script Host reads them.
    const fs::path file =
        script("set sh = createobject(\"wscript.shell\")\r\n"
               "\td = SH.specialfolders(\"DESKTOP\")\r\n"
               "SET s = sh.CreateShortcut(D & \"\\Shop.lnk\")\r\n"
               "s.TargetPath = \"/opt/My \"\"App\"\"/$HOME/`x`/a\\b/100%/Shop.exe\"\n"
               "s.workingdirectory = \"/opt/My \"\"App\"\"/a\\b\"\n"
               "S.ICONLOCATION = \"/opt/icons/app.ico\"\n"
               "\n"
               "s.save");
    const ToolResult result = run(file);
    ASSERT_EQ(result.exitCode, 0) << result.standardError;

    const fs::path launcher = home() / "Desktop" / "Shop.desktop";
    ASSERT_TRUE(fs::is_regular_file(launcher));
    // The file holds Exec=sh -c "exec \\"\\$0\\"" followed by the quoted path. Inside the quotes,
    // ", $ and ` get a backslash, % becomes %%, and then each backslash is doubled as a string
    // escape; so a\b ends up as four backslashes. Path is not an Exec key, so a\b only gets that
    // last doubling.
    EXPECT_EQ(readBytes(launcher),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Shop\n"
              "Exec=sh -c \"exec \\\\\"\\\\$0\\\\\"\" "
              "\"/opt/My \\\\\"App\\\\\"/\\\\$HOME/\\\\`x\\\\`/a\\\\\\\\b/100%%/Shop.exe\"\n"
              "Path=/opt/My \"App\"/a\\\\b\n"
              "Comment=\xD8\xAA\xD8\xB7\xD8\xA8\xD9\x8A\xD9\x82 \xD8\xB3\xD8\xB7\xD8\xAD "
              "\xD9\x85\xD9\x83\xD8\xAA\xD8\xA8 \xD9\x84\xD9\x84\xD9\x85\xD9\x88\xD9\x82\xD8\xB9\n"
              "Icon=/opt/icons/app.ico\n" // not there: named as it stands
              "Categories=Network;\n"
              "StartupWMClass=Shop\n"
              "Terminal=false\n"
              "StartupNotify=true\n");
    // Launchers are made executable (0755), which desktops expect before they run them.
    EXPECT_EQ(fs::status(launcher).permissions() & fs::perms::all, fs::perms(0755));
    // The first entry found in Desktop is the launcher itself.
    EXPECT_EQ(fs::directory_iterator(home() / "Desktop")->path(), launcher);
    // The same entry in the application menu.
    EXPECT_EQ(readBytes(menu() / "Shop.desktop"), readBytes(launcher));
    EXPECT_EQ(fs::directory_iterator(menu())->path(), menu() / "Shop.desktop");
    // Both copies must pass desktop-file-validate with no errors or warnings (hints are switched
    // off).
    for (const fs::path& file : {launcher, menu() / "Shop.desktop"}) {
        const ToolResult check = validate(file);
        EXPECT_EQ(check.exitCode, 0) << file << ": " << check.standardError;
        EXPECT_EQ(check.standardError, "") << file;
    }
}

// One way to turn the script text into file bytes; capture-free lambdas convert to the function
// pointer.
struct ScriptForm {
    const char* label;
    std::string (*encode)(const std::string&);
};

// Test names and failure messages show the case by its label.
void PrintTo(const ScriptForm& c, std::ostream* os) {
    *os << c.label;
}

class WscriptScriptFormTest : public WscriptTest,
                              public ::testing::WithParamInterface<ScriptForm> {};

// shortcutScript gives the text the installer writes; each parameter stores it in its own
// encoding, and all three must give the same launcher.
TEST_P(WscriptScriptFormTest, RunsTheInstallersScriptIntoTheXdgDesktopFolder) {
    // The desktop named in user-dirs.dirs, not yet existing, with an Arabic name: the script then
    // holds non-ASCII text.
    writeBytes(config() / "user-dirs.dirs",
               "XDG_DESKTOP_DIR=\"$HOME/\xD8\xB3\xD8\xB7\xD8\xAD \xD8\xA7\xD9\x84\xD9\x85\xD9\x83"
               "\xD8\xAA\xD8\xA8\"\n");
    // XDG_DESKTOP_DIR with $HOME expanded; this folder does not exist yet, so the tool has to
    // create it.
    const fs::path desktop = home() / "\xD8\xB3\xD8\xB7\xD8\xAD \xD8\xA7\xD9\x84\xD9\x85\xD9\x83"
                                      "\xD8\xAA\xD8\xA8";
    const std::string folder = (m_folder.path() / "apps \xD9\x85/Shop").string();
    const std::string text =
        shortcutScript("Shop", folder + "/Shop.exe", folder, folder + "/app.ico");
    // GetParam().encode chooses UTF-16 with byte order mark, plain UTF-8, or UTF-8 with its EF BB
    // BF mark.
    const ToolResult result = run(script(GetParam().encode(text)));
    ASSERT_EQ(result.exitCode, 0) << result.standardError;

    // Unlike the first test, this path has no %, so Exec only quotes the path and no sh -c wrapper
    // appears.
    EXPECT_EQ(readBytes(desktop / "Shop.desktop"),
              "[Desktop Entry]\nType=Application\nName=Shop\nExec=\"" + folder +
                  "/Shop.exe\"\nPath=" + folder +
                  "\nComment=\xD8\xAA\xD8\xB7\xD8\xA8\xD9\x8A\xD9\x82 \xD8\xB3\xD8\xB7\xD8\xAD "
                  "\xD9\x85\xD9\x83\xD8\xAA\xD8\xA8 "
                  "\xD9\x84\xD9\x84\xD9\x85\xD9\x88\xD9\x82\xD8\xB9\nIcon=" +
                  folder +
                  "/app.ico\nCategories=Network;\nStartupWMClass=Shop\nTerminal="
                  "false\nStartupNotify=true\n");
    EXPECT_EQ(readBytes(menu() / "Shop.desktop"), readBytes(desktop / "Shop.desktop"));
    for (const fs::path& file : {desktop / "Shop.desktop", menu() / "Shop.desktop"}) {
        const ToolResult check = validate(file);
        EXPECT_EQ(check.exitCode, 0) << file << ": " << check.standardError;
        EXPECT_EQ(check.standardError, "") << file;
    }
}

// The last argument names each instance after its label, such as
// Forms/WscriptScriptFormTest.RunsTheInstallersScriptIntoTheXdgDesktopFolder/utf8.
INSTANTIATE_TEST_SUITE_P(
    Forms, WscriptScriptFormTest,
    ::testing::Values(ScriptForm{"utf16WithByteOrderMark", &scriptFileBytes},
                      ScriptForm{"utf8", [](const std::string& s) { return s; }},
                      ScriptForm{"utf8WithByteOrderMark",
                                 [](const std::string& s) { return "\xEF\xBB\xBF" + s; }}),
    [](const auto& info) { return std::string(info.param.label); });

// A script the tool must refuse, and the piece of its error text the test looks for.
struct BadScript {
    const char* label;
    std::string bytes;
    std::string message; // part of the message on stderr
};

// Test names and failure messages show the case by its label.
void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.label;
}

class WscriptBadScriptTest : public WscriptTest, public ::testing::WithParamInterface<BadScript> {};

// A refused script exits with 1, names the failing line, and leaves no launcher on the desktop or
// in the menu, even when the error comes after earlier lines succeeded.
TEST_P(WscriptBadScriptTest, FailsWithTheLineAndSavesNothing) {
    const ToolResult result = run(script(GetParam().bytes));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find(GetParam().message), std::string::npos)
        << result.standardError;
    EXPECT_FALSE(fs::exists(home() / "Desktop" / "Shop.desktop"));
    EXPECT_FALSE(fs::exists(menu() / "Shop.desktop"));
}

const std::string shellLine = "Set sh = CreateObject(\"WScript.Shell\")\n";
const std::string shortcutLine = "Set s = sh.CreateShortcut(\"C:\\Shop.lnk\")\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, WscriptBadScriptTest,
    ::testing::Values(
        BadScript{"otherStatement", shellLine + "WScript.Echo \"hi\"\n", "line 2: "},
        BadScript{"otherObject", "Set fso = CreateObject(\"Scripting.FileSystemObject\")\n",
                  "line 1: cannot create the object 'Scripting.FileSystemObject'"},
        BadScript{"otherSpecialFolder", shellLine + "d = sh.SpecialFolders(\"Startup\")\n",
                  "line 2: the special folder 'Startup'"},
        BadScript{"unknownVariable", shellLine + "Set s = sh.CreateShortcut(d & \"\\Shop.lnk\")\n",
                  "line 2: the variable 'd' has no value"},
        BadScript{"unterminatedText", shellLine + "\n\nd = \"abc\n", "line 4: unterminated string"},
        BadScript{"otherProperty", shellLine + shortcutLine + "s.Arguments = \"-x\"\n",
                  "line 3: the shortcut has no property or method 'arguments'"},
        BadScript{"trailingText", shellLine + shortcutLine + "s.Save now\n", "line 3: expected"},
        BadScript{"notALnkFile",
                  shellLine + "Set s = sh.CreateShortcut(\"C:\\Shop.url\")\ns.TargetPath = "
                              "\"/x\"\ns.Save\n",
                  "line 4: the shortcut path 'C:\\Shop.url'"},
        BadScript{"saveWithoutTarget", shellLine + shortcutLine + "s.Save\n",
                  "line 3: the shortcut has no TargetPath"},
        BadScript{"objectWithoutSet", shellLine + "x = sh\n", "line 2: 'sh' is an object"},
        BadScript{"oddUtf16", "\xFF\xFE\x41\x00\x42", "not valid UTF-16"},
        BadScript{"invalidUtf8", "d = \"\xC3\x28\"\n", "UTF-8"}),
    [](const auto& info) { return std::string(info.param.label); });

// GTK's own image loader on files: each path's width and height and the colour of its middle
// pixel as "W H RRGGBB", or "error: <message>" for a file it cannot load.
std::vector<std::string> loadedByGdkPixbuf(const std::vector<fs::path>& files) {
    // Each result goes to stderr, one line per file, because runTool keeps only stderr. The middle
    // pixel's offset is (height/2)·rowstride + (width/2)·channels; for a 48×48 RGBA image with a
    // 192-byte rowstride that is 24·192 + 24·4 = 4704. Newlines in error messages are replaced, so
    // a line always belongs to one file.
    std::vector<std::string> arguments{"-c", R"(
import sys
import gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf
for path in sys.argv[1:]:
    try:
        p = GdkPixbuf.Pixbuf.new_from_file(path)
        data = p.get_pixels()
        o = (p.get_height() // 2) * p.get_rowstride() + (p.get_width() // 2) * p.get_n_channels()
        sys.stderr.write("%d %d %02X%02X%02X\n" % (p.get_width(), p.get_height(), data[o], data[o + 1], data[o + 2]))
    except Exception as e:
        sys.stderr.write("error: %s\n" % e.message.replace("\n", " "))
)"};
    for (const fs::path& file : files)
        arguments.push_back(file.string());
    // python3 is given by its full path because runTool does not search PATH.
    const ToolResult result = runTool("/usr/bin/python3", arguments, {{"PATH", "/usr/bin:/bin"}});
    std::vector<std::string> lines;
    std::string line;
    // Text after the last newline is dropped; every line the script writes ends in one, so there
    // is one entry per file unless Python itself failed.
    for (const char c : result.standardError) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// PNG images of `size` pixels in one colour, made with GdkPixbuf.
std::string pngOfSize(const fs::path& folder, int size, const char* rgb) {
    // The file is named by its size, so a second image of the same size in the same folder
    // replaces the first.
    const fs::path file = folder / ("image" + std::to_string(size) + ".png");
    // Pixbuf.fill takes 0xRRGGBBAA, so appending FF to the colour makes the image fully opaque.
    const ToolResult made =
        runTool("/usr/bin/python3",
                {"-c",
                 "import sys\nimport gi\ngi.require_version('GdkPixbuf', '2.0')\n"
                 "from gi.repository import GdkPixbuf\n"
                 "p = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, True, 8, int(sys.argv[1]), "
                 "int(sys.argv[1]))\np.fill(int(sys.argv[2] + 'FF', 16))\np.savev(sys.argv[3], "
                 "'png', [], [])\n",
                 std::to_string(size), rgb, file.string()},
                {{"PATH", "/usr/bin:/bin"}});
    EXPECT_EQ(made.exitCode, 0) << made.standardError;
    return readBytes(file);
}

// An .ico file whose images are PNG-compressed, as icon editors save large sizes.
std::string pngCompressedIco(const std::vector<std::pair<int, std::string>>& images) {
    // ICO fields are little-endian: le16 writes the low byte first, and le32 writes two such
    // halves, low half first.
    auto le16 = [](std::string& out, unsigned v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    auto le32 = [&](std::string& out, unsigned v) {
        le16(out, v & 0xFFFF);
        le16(out, v >> 16);
    };
    std::string ico;
    // Header: reserved 0, type 1 (icon), and the image count.
    le16(ico, 0);
    le16(ico, 1);
    le16(ico, unsigned(images.size()));
    // Image data start after the 6-byte header and a 16-byte entry per image; for three images the
    // first PNG starts at 6 + 48 = 54 and each next one follows its predecessor's bytes.
    unsigned offset = 6 + 16 * unsigned(images.size());
    for (const auto& [size, png] : images) {
        // Width and height take one byte each, and 0 stands for 256.
        ico += char(size >= 256 ? 0 : size);
        ico += char(size >= 256 ? 0 : size);
        // Colour count and reserved byte 0, then 1 plane and 32 bits per pixel, then the data's
        // byte size and offset.
        ico += '\0';
        ico += '\0';
        le16(ico, 1);
        le16(ico, 32);
        le32(ico, unsigned(png.size()));
        le32(ico, offset);
        offset += unsigned(png.size());
    }
    for (const auto& image : images)
        ico += image.second;
    return ico;
}

// GdkPixbuf cannot load this PNG-compressed .ico directly. The tool must instead put each size
// into the user's hicolor theme as a PNG and name the icon by its theme name in the launcher.
TEST_F(WscriptTest, TheIconsImagesGoIntoTheUsersIconThemeWhereGtkLoadsEverySize) {
    const fs::path folder = m_folder.path() / "app";
    fs::create_directories(folder);
    const std::string icon = (folder / "app.ico").string();
    writeBytes(icon, pngCompressedIco({{16, pngOfSize(m_folder.path(), 16, "FF9800")},
                                       {48, pngOfSize(m_folder.path(), 48, "2196F3")},
                                       {256, pngOfSize(m_folder.path(), 256, "4CAF50")}}));
    // What a launcher naming the .ico itself met.
    const std::vector<std::string> direct = loadedByGdkPixbuf({icon});
    ASSERT_EQ(direct.size(), 1u);
    // rfind with position 0 only matches at the start, so this checks that the text starts with
    // "error:".
    EXPECT_EQ(direct[0].rfind("error:", 0), 0u) << direct[0];

    const ToolResult result =
        run(script(shortcutScript("Shop", (folder / "Shop.exe").string(), folder.string(), icon)));
    ASSERT_EQ(result.exitCode, 0) << result.standardError;

    const std::string launcher = readBytes(home() / "Desktop" / "Shop.desktop");
    EXPECT_NE(launcher.find("\nIcon=veltoapps-Shop\n"), std::string::npos) << launcher;
    const fs::path theme = home() / ".local/share/icons/hicolor";
    std::vector<fs::path> images;
    for (const char* size : {"16x16", "48x48", "256x256"})
        images.push_back(theme / size / "apps" / "veltoapps-Shop.png");
    EXPECT_EQ(loadedByGdkPixbuf(images),
              (std::vector<std::string>{"16 16 FF9800", "48 48 2196F3", "256 256 4CAF50"}));
    // The theme folder must hold exactly the three size folders, one per image in the .ico.
    std::size_t sizes = 0;
    for (auto it = fs::directory_iterator(theme); it != fs::directory_iterator(); ++it)
        ++sizes;
    EXPECT_EQ(sizes, 3u) << "one folder per size, nothing else";
    const ToolResult check = validate(home() / "Desktop" / "Shop.desktop");
    EXPECT_EQ(check.standardError, "");

    // The program's own window icon, bitmaps of every size: each size comes out.
    const std::string shipped = (folder / "shipped.ico").string();
    // A second shortcut, this time with the program's own icon, whose images are bitmaps.
    fs::copy_file(TESSARINE_SOURCE_DIR "/assets/veltorum_tessarine.ico", shipped);
    ASSERT_EQ(run(script(shortcutScript("Other", (folder / "Other.exe").string(), folder.string(),
                                        shipped)))
                  .exitCode,
              0);
    int loaded = 0;
    for (auto it = fs::directory_iterator(theme); it != fs::directory_iterator(); ++it) {
        const fs::path image = it->path() / "apps" / "veltoapps-Other.png";
        if (!fs::exists(image))
            continue;
        const std::string seen = loadedByGdkPixbuf({image}).at(0);
        const std::string size = it->path().filename().string();
        // Each image must load at the size its folder names. For "48x48" the loader line "48 48
        // RRGGBB" without its colour must read "48 48".
        EXPECT_EQ(seen.substr(0, seen.rfind(' ')),
                  size.substr(0, size.find('x')) + " " + size.substr(size.find('x') + 1))
            << image;
        ++loaded;
    }
    // Only size folders that hold Other's image are counted, and at least four must.
    EXPECT_GE(loaded, 4) << "every size of the window icon";
}

TEST_F(WscriptTest, MenuEntryGoesUnderAnAbsoluteXdgDataHomeOnly) {
    const std::string text =
        shortcutScript("Shop", "/opt/Shop/Shop.exe", "/opt/Shop", "/opt/Shop/app.ico");
    const fs::path file = script(text);
    std::map<std::string, std::string> env = environment();

    // An absolute XDG_DATA_HOME takes the menu entry to its applications folder, and the default
    // under HOME is never created.
    env["XDG_DATA_HOME"] = (m_folder.path() / "data").string();
    ASSERT_EQ(run(file, env).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(m_folder.path() / "data/applications/Shop.desktop"));
    EXPECT_FALSE(fs::exists(menu()));

    // A relative value counts as unset.
    env["XDG_DATA_HOME"] = "data";
    ASSERT_EQ(run(file, env).exitCode, 0);
    EXPECT_TRUE(fs::is_regular_file(menu() / "Shop.desktop"));
}

TEST_F(WscriptTest, LauncherOfAFolderWithPercentStartsTheProgramThroughGio) {
    // An install folder with %, a blank and $ in its name; the program writes where it runs.
    const fs::path folder = m_folder.path() / "100% $HOME apps/Shop";
    const fs::path marker = m_folder.path() / "started";
    writeBytes(folder / "Shop.exe", "#!/bin/sh\npwd > \"" + marker.string() + "\"\n");
    // owner_all sets read, write and execute for the owner only, enough for gio to run it.
    fs::permissions(folder / "Shop.exe", fs::perms::owner_all);
    const std::string text = shortcutScript("Shop", (folder / "Shop.exe").string(), folder.string(),
                                            (folder / "app.ico").string());
    ASSERT_EQ(run(script(text)).exitCode, 0);

    for (const fs::path& file : {home() / "Desktop/Shop.desktop", menu() / "Shop.desktop"}) {
        const ToolResult check = validate(file);
        EXPECT_EQ(check.exitCode, 0) << file << ": " << check.standardError;
    }
    // gio launch runs the menu entry the way a desktop would, so the escaped Exec and Path keys
    // are checked by real use.
    const ToolResult launched =
        runTool("/usr/bin/gio", {"launch", (menu() / "Shop.desktop").string()}, environment());
    ASSERT_EQ(launched.exitCode, 0) << launched.standardError;
    // gio returns once the program is started; it runs in the launcher's working folder.
    for (int i = 0; i < 100 && !fs::exists(marker); ++i)
        usleep(50 * 1000);
    // pwd shows the launcher's Path key was used as the working folder, with the %, blank and $
    // kept.
    EXPECT_EQ(readBytes(marker), folder.string() + "\n");
}

TEST_F(WscriptTest, AMissingScriptOrArgumentIsAnError) {
    const std::string tool = builtTool("wscript.exe");
    // A script that does not exist exits with 1 and names the missing file; running the tool with
    // no argument exits with 2.
    const ToolResult missing = run(m_folder.path() / "nowhere.vbs");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.standardError.find("nowhere.vbs"), std::string::npos);
    EXPECT_EQ(runTool(tool, {}, {}).exitCode, 2);
}

} // namespace
