// The installer on real temporary folders: a fake program folder holding the real stand-ins,
// LOCALAPPDATA, HOME and the XDG folders under one temporary folder, the real process runner, and a
// recording xdg-open first on PATH (a real file manager cannot run here). The installer runs the
// Linux stand-ins for the Script Host and Explorer here, and their launcher files, POSIX
// permissions and links are what is checked: a POSIX test.
#include "builder/installer.h"
#include "builder/velto_web_view_builder.h"
#include "builder/velto_web_view_builder_state.h"
#include "builder/widgets/bottom_anchored_log_view.h"
#include "builder/widgets/filled_button.h"
#include "builder/widgets/ink_tile.h"
#include "builder/widgets/outlined_text_field.h"
#include "builder/widgets/rounded_image_box.h"

#include "platform/process.h"
#include "support/file_bytes.h"
#include "support/folder_tree.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/widgets.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <list>
#include <optional>
#include <ostream>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The log of any run that passes the form checks begins with this line and nothing before it: in
// the second-run and loop tests the same record still holds the last run's text, yet the log
// equals exactly this line plus what follows, so a run that starts replaces the earlier log.
const QString startLine = QStringLiteral("🚀 بدء عملية التثبيت الذكي...\n");
const QString successLines = QStringLiteral("• 📂 تم إنشاء مجلد النظام في AppData.\n"
                                            "• ✅ تم تثبيت 'Shop' بنجاح على سطح المكتب.\n"
                                            "• ✨ يمكنك الآن فتح التطبيق من سطح المكتب مباشرة.\n");
// The only line a refused form adds: it is appended to whatever the log held, with no start line
// before it, in a single rebuild that leaves isBuilding false.
const QString warningLine = QStringLiteral(
    "• ⚠️ تأكد من الاسم، الرابط، واختيار الأيقونة.\n");
// Every failure line starts with this prefix, and a run writes at most one such line before it
// stops.
const QString failurePrefix = QStringLiteral("• ❌ خطأ: ");

// Drives the Installer directly on a program folder and home under one temporary root, and
// snapshots the record after each setState call so tests can check both the final log and its
// order of rebuilds.
class InstallerTest : public ::testing::Test {
protected:
    // m_root is usable here because m_temp is declared before it, and members are initialised in
    // declaration order before SetUp runs.
    void SetUp() override {
        m_program = m_root / "program";
        m_localAppData = m_root / "local" / "AppData";
        m_home = m_root / "home";

        // The program folder as a build has it, with a file of every kind the clone rule sorts.
        writeBytes(m_program / "Tessarine.exe", "the running program");
        // Executable bits are set so the copy's owner-exec bit can be checked after installation.
        fs::permissions(m_program / "Tessarine.exe", fs::perms(0755));
        // The installer runs these two as real processes, so without the built programs nothing
        // past the launcher can be tested; the ASSERT ends SetUp and the test.
        for (const char* tool : {"wscript.exe", "explorer.exe"}) {
            const fs::path built = fs::path(TESSARINE_APP_DIR) / tool;
            ASSERT_TRUE(fs::exists(built)) << built << " is not built";
            fs::copy_file(built, m_program / tool);
        }
        // Set against the expected tree below: top-level files ending in lowercase .dll, .dat,
        // .bin or .exe are copied, ".dll" included; notes.txt, UPPER.DLL, Big.Exe and the bare
        // "dll" and "bin" are not, so endings are matched by case. The app.ico of the install
        // folder holds the chosen icon's bytes, not this file's.
        for (const char* file : {"libfoo.dll", "res.dat", "blob.bin", "helper.exe", ".dll",
                                 "notes.txt", "app.ico", "UPPER.DLL", "Big.Exe", "dll", "bin"})
            writeBytes(m_program / file, std::string("content of ") + file);
        // Only top-level files are sorted by ending; a subfolder other than data is not copied at
        // all.
        writeBytes(m_program / "plugins" / "inner.dll", "not copied");
        // The data folder is copied whole, whatever the endings, empty folders included.
        writeBytes(m_program / "data" / "assets" / "offline.html", "<p>offline</p>");
        writeBytes(m_program / "data" / "notes.txt", "any ending");
        fs::create_directories(m_program / "data" / "fonts" / "empty");

        // The blank in the name checks that a path with a space survives copying.
        m_icon = m_root / "chosen" / "my icon.ico";
        writeBytes(m_icon, "ICO bytes");

        // PATH lists this folder first, so this script answers for xdg-open in place of any
        // installed one.
        fs::create_directories(m_root / "bin");
        // printf '%s' writes the first argument with no newline, so opened.txt equals the opened
        // path byte for byte; its absence shows the folder was never opened.
        writeBytes(m_root / "bin" / "xdg-open",
                   "#!/bin/sh\nprintf '%s' \"$1\" > '" + (m_root / "opened.txt").string() + "'\n");
        fs::permissions(m_root / "bin" / "xdg-open", fs::perms(0755));
        // The stand-ins read the real process environment.
        m_environment.emplace_back("HOME", m_home.string());
        m_environment.emplace_back("XDG_CONFIG_HOME", (m_home / ".config").string());
        m_environment.emplace_back("XDG_DATA_HOME", (m_home / ".local" / "share").string());
        // The two system folders after the temporary bin keep sh and the usual tools reachable for
        // the scripts the installer runs.
        m_environment.emplace_back("PATH", (m_root / "bin").string() + ":/usr/bin:/bin");
    }

    // LOCALAPPDATA comes only from this lookup; the programs the installer starts read HOME and
    // the XDG folders from the process environment set in SetUp instead.
    BuilderServices services() {
        BuilderServices services;
        services.executablePath = [this] { return (m_program / "Tessarine.exe").string(); };
        services.environment = [this](const std::string& name) -> std::optional<std::string> {
            if (name == "LOCALAPPDATA")
                return m_localAppData.string();
            return std::nullopt;
        };
        services.runProcess = &platform::runProcess;
        // Opening a link always reports success here; the folder is shown through xdg-open, which
        // is what the tests check.
        services.openUrl = [](const QUrl&) -> QCoro::Task<bool> { co_return true; };
        services.preferencesFile = (m_root / "preferences.json").string();
        return services;
    }

    // Reads m_localAppData at call time, so tests that point it elsewhere before installing get
    // the matching folder.
    fs::path installFolder(const std::string& name = "Shop") const {
        return m_localAppData / "VeltoApps" / name;
    }

    // Fills the form and runs one installation to its end. Every change of the record must come
    // through the change-and-rebuild call; each one is seen as a rebuild.
    void install(const QString& name, const QString& url, const std::optional<fs::path>& icon) {
        // The raw text is handed over untrimmed; the installer must trim it itself, as the first
        // test's blanks show.
        m_record.nameController.setText(name);
        m_record.urlController.setText(url);
        // An empty path stands for no chosen icon, the case the form check refuses.
        m_record.iconPath = icon ? QString::fromStdString(icon->string()) : QString();
        // Cleared first so each call records only the rebuilds of its own run.
        m_rebuilds.clear();
        // The change runs before the snapshot, so each Rebuild shows the record as it is after
        // that change.
        SetState setState = [this](const std::function<void()>& change) {
            change();
            m_rebuilds.push_back({m_record.isBuilding, m_record.logText});
        };
        Installer installer(m_record, setState, services());
        // waitFor returns only when _build's task has finished, so every check after install()
        // sees a run that is over.
        QCoro::waitFor(installer._build());
    }

    void installShop() { install("Shop", "https://example.com/shop", m_icon); }

    // One snapshot of the two fields a screen shows while a run goes on.
    struct Rebuild {
        bool isBuilding;
        QString logText;
    };

    TempFolder m_temp;
    const fs::path m_root = m_temp.path();
    fs::path m_program, m_localAppData, m_home, m_icon;
    std::list<ScopedEnvironment> m_environment;
    // Shared by every install() of a test, so a second run starts from what the first left in the
    // record.
    BuilderRecord m_record;
    std::vector<Rebuild> m_rebuilds;
};

// The script text the installer writes, compared byte for byte: six blanks lead each line, a blank
// follows the Desktop call, and the folder is joined to file names with '/'. It only matches where
// the file is written in one byte per character, not in the UTF-16 case below.
std::string expectedScript(const std::string& folder) {
    return "      Set sh = CreateObject(\"WScript.Shell\")\n"
           "      desktopPath = sh.SpecialFolders(\"Desktop\") \n"
           "      shortcutPath = desktopPath & \"\\Shop.lnk\"\n"
           "      Set shortcut = sh.CreateShortcut(shortcutPath)\n"
           "      shortcut.TargetPath = \"" +
           folder + "/Shop.exe\"\n      shortcut.WorkingDirectory = \"" + folder +
           "\"\n      shortcut.IconLocation = \"" + folder +
           "/app.ico\"\n      shortcut.Save\n      ";
}

// Tabs, no-break, em and ideographic spaces around both fields are all trimmed: the folder, file
// and launcher name come out as plain Shop and the stored address has no blanks.
TEST_F(InstallerTest, InstallsTheCloneMakesTheLauncherAndOpensTheFolder) {
    // Blanks of several kinds around name and address are trimmed before the tests and the writes.
    install(QStringLiteral(" Shop\u2003"),
            QStringLiteral(" \t https://example.com/shop\u00A0\u3000"), m_icon);

    EXPECT_EQ(m_record.logText, startLine + successLines);
    EXPECT_FALSE(m_record.isBuilding);
    // At least two rebuilds are needed before front() and back() can be told apart.
    ASSERT_GE(m_rebuilds.size(), 2u);
    EXPECT_TRUE(m_rebuilds.front().isBuilding);
    EXPECT_EQ(m_rebuilds.front().logText, startLine);
    EXPECT_FALSE(m_rebuilds.back().isBuilding);
    // The count rises by one per log line, so a run that wrote its lines in one change would show
    // fewer.
    EXPECT_EQ(m_rebuilds.size(), 5u); // start, three lines, idle

    const fs::path folder = installFolder();
    // treeOf gives paths relative to the folder, folders with a trailing '/'; Tessarine.exe is
    // absent because it is stored under the app's name.
    EXPECT_EQ(treeOf(folder),
              (std::set<std::string>{"app.ico", "app_config.txt", "create_shortcut.vbs", "Shop.exe",
                                     "wscript.exe", "explorer.exe", "helper.exe", "libfoo.dll",
                                     "res.dat", "blob.bin", ".dll", "data/", "data/assets/",
                                     "data/assets/offline.html", "data/notes.txt", "data/fonts/",
                                     "data/fonts/empty/"}));
    // The address is stored trimmed, with no line ending.
    EXPECT_EQ(readBytes(folder / "app_config.txt"), "https://example.com/shop");
    EXPECT_EQ(readBytes(folder / "app.ico"), "ICO bytes");
    EXPECT_EQ(readBytes(folder / "Shop.exe"), "the running program");
    // The copy keeps the owner-exec bit, which a plain write of the bytes would not give.
    EXPECT_EQ(fs::status(folder / "Shop.exe").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    EXPECT_EQ(readBytes(folder / "helper.exe"), "content of helper.exe");
    EXPECT_EQ(readBytes(folder / "data" / "assets" / "offline.html"), "<p>offline</p>");
    EXPECT_EQ(readBytes(folder / "create_shortcut.vbs"), expectedScript(folder.string()));

    // Exec is quoted, while Path and Icon carry the bare folder; StartupWMClass repeats the app's
    // name.
    EXPECT_EQ(readBytes(m_home / "Desktop" / "Shop.desktop"),
              "[Desktop Entry]\nType=Application\nName=Shop\nExec=\"" + folder.string() +
                  "/Shop.exe\"\nPath=" + folder.string() +
                  "\nComment=\xD8\xAA\xD8\xB7\xD8\xA8\xD9\x8A\xD9\x82 \xD8\xB3\xD8\xB7\xD8\xAD "
                  "\xD9\x85\xD9\x83\xD8\xAA\xD8\xA8 "
                  "\xD9\x84\xD9\x84\xD9\x85\xD9\x88\xD9\x82\xD8\xB9\nIcon=" +
                  folder.string() +
                  "/app.ico\nCategories=Network;\nStartupWMClass=Shop\nTerminal="
                  "false\nStartupNotify=true\n");
    // Also in the application menu, where the desktop's search finds it.
    EXPECT_EQ(readBytes(m_home / ".local" / "share" / "applications" / "Shop.desktop"),
              readBytes(m_home / "Desktop" / "Shop.desktop"));
    // The opened path is the install folder itself, not a file in it.
    EXPECT_EQ(readBytes(m_root / "opened.txt"), folder.string());
}

// The folder name here is outside ASCII, so the script no longer matches expectedScript and only
// its first bytes are checked.
TEST_F(InstallerTest, ANonAsciiInstallFolderGoesToTheScriptHostAsUtf16) {
    m_localAppData = m_root / "\xD9\x85\xD8\xAD\xD9\x84\xD9\x8A"; // "محلي"
    installShop();

    EXPECT_EQ(m_record.logText, startLine + successLines);
    const std::string folder = installFolder().string();
    const std::string script = readBytes(installFolder() / "create_shortcut.vbs");
    ASSERT_GE(script.size(), 2u);
    // FF FE is the UTF-16 little-endian byte-order mark; the launcher below stays UTF-8 with the
    // folder's bytes as they are.
    EXPECT_EQ(script.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(readBytes(m_home / "Desktop" / "Shop.desktop"),
              "[Desktop Entry]\nType=Application\nName=Shop\nExec=\"" + folder +
                  "/Shop.exe\"\nPath=" + folder +
                  "\nComment=\xD8\xAA\xD8\xB7\xD8\xA8\xD9\x8A\xD9\x82 \xD8\xB3\xD8\xB7\xD8\xAD "
                  "\xD9\x85\xD9\x83\xD8\xAA\xD8\xA8 "
                  "\xD9\x84\xD9\x84\xD9\x85\xD9\x88\xD9\x82\xD8\xB9\nIcon=" +
                  folder +
                  "/app.ico\nCategories=Network;\nStartupWMClass=Shop\nTerminal="
                  "false\nStartupNotify=true\n");
}

TEST_F(InstallerTest, ASecondRunRefreshesItsFilesAndLeavesOthers) {
    installShop();
    // A file the user added to the install folder, which the second run must keep.
    writeBytes(installFolder() / "user notes.txt", "kept");
    // Newer program files must replace the earlier copies rather than be skipped as already
    // present.
    writeBytes(m_program / "libfoo.dll", "newer library");
    writeBytes(m_program / "data" / "assets" / "offline.html", "<p>newer</p>");

    install("Shop", "https://example.com/other", m_icon);

    EXPECT_EQ(m_record.logText, startLine + successLines);
    // The address is rewritten on every run, not kept from the first.
    EXPECT_EQ(readBytes(installFolder() / "app_config.txt"), "https://example.com/other");
    EXPECT_EQ(readBytes(installFolder() / "libfoo.dll"), "newer library");
    EXPECT_EQ(readBytes(installFolder() / "data" / "assets" / "offline.html"), "<p>newer</p>");
    EXPECT_EQ(readBytes(installFolder() / "user notes.txt"), "kept");
}

// Only names of the installer's own temporary form, ".tessarine-" then sixteen hex digits then
// ".part", are removed, at any depth; draft.part shares the ending but is kept.
TEST_F(InstallerTest, TemporaryFilesOfAnInstallationCutShortGoWithTheNextOne) {
    installShop();
    // What a run killed while it replaced files leaves, beside files of the user's.
    const std::vector<fs::path> leftovers = {installFolder() / ".tessarine-00112233445566ff.part",
                                             installFolder() / "data" / "assets" /
                                                 ".tessarine-a0b1c2d3e4f5a6b7.part"};
    for (const fs::path& leftover : leftovers)
        writeBytes(leftover, "half a copy");
    writeBytes(installFolder() / "draft.part", "the user's");

    installShop();

    EXPECT_EQ(m_record.logText, startLine + successLines);
    for (const fs::path& leftover : leftovers)
        EXPECT_FALSE(fs::exists(leftover)) << leftover;
    EXPECT_EQ(readBytes(installFolder() / "draft.part"), "the user's");
}

// A program folder with no data folder is not an error: the run succeeds and makes none.
TEST_F(InstallerTest, WithoutADataFolderTheRunGoesOn) {
    fs::remove_all(m_program / "data");
    installShop();
    EXPECT_EQ(m_record.logText, startLine + successLines);
    EXPECT_FALSE(fs::exists(installFolder() / "data"));
    EXPECT_TRUE(fs::exists(installFolder() / "Shop.exe"));
}

// One refused form: the label names the case in test output, withIcon decides whether the
// fixture's icon is chosen.
struct InvalidForm {
    const char* label;
    QString name;
    QString url;
    bool withIcon;
};

// Test names and failure messages show the case by its label.
void PrintTo(const InvalidForm& c, std::ostream* os) {
    *os << c.label;
}

class InstallerValidationTest : public InstallerTest,
                                public ::testing::WithParamInterface<InvalidForm> {};

// A refused form writes nothing to disk and never shows the busy state.
TEST_P(InstallerValidationTest, WarnsAndTouchesNothing) {
    // A line from before shows that a refused form appends its warning instead of replacing the
    // log.
    m_record.logText = QStringLiteral("earlier line\n");
    install(GetParam().name, GetParam().url,
            GetParam().withIcon ? std::optional<fs::path>(m_icon) : std::nullopt);

    EXPECT_EQ(m_record.logText, QStringLiteral("earlier line\n") + warningLine);
    EXPECT_FALSE(m_record.isBuilding);
    // Exactly one rebuild: the warning is set without isBuilding ever turning true.
    ASSERT_EQ(m_rebuilds.size(), 1u);
    EXPECT_FALSE(m_rebuilds.front().isBuilding);
    // Not even the LOCALAPPDATA folder is made, so the check comes before any folder is created.
    EXPECT_FALSE(fs::exists(m_localAppData));
    EXPECT_FALSE(fs::exists(m_home / "Desktop"));
}

// Together the cases show: a blank name counts as empty after trimming, the scheme must be
// lowercase, a missing scheme or blank address is refused, and only ASCII letters and digits pass
// as a name.
INSTANTIATE_TEST_SUITE_P(
    Forms, InstallerValidationTest,
    ::testing::Values(InvalidForm{"noIcon", "Shop", "https://example.com", false},
                      InvalidForm{"emptyName", "", "https://example.com", true},
                      InvalidForm{"blankName", " \u00A0\t", "https://example.com", true},
                      InvalidForm{"capitalScheme", "Shop", "HTTPS://example.com", true},
                      InvalidForm{"noScheme", "Shop", "example.com", true},
                      InvalidForm{"blanksOnly", "Shop", "   ", true},
                      // The name field admits letters and digits only; the installer holds to that
                      // itself, so a bypassed field cannot steer paths or the script.
                      InvalidForm{"nameWithPath", "../Shop", "https://example.com", true},
                      InvalidForm{"nameWithQuote", "Sh\"op", "https://example.com", true},
                      InvalidForm{"nameWithBlank", "My Shop", "https://example.com", true},
                      InvalidForm{"nonAsciiName", "\u0645\u062A\u062C\u0631", "https://example.com",
                                  true}),
    [](const auto& info) { return std::string(info.param.label); });

// The address check is only a prefix test on "http" after trimming: "httpfoo" passes and is stored
// without its blanks and newline.
TEST_F(InstallerTest, AnAddressThatMerelyBeginsWithHttpPasses) {
    install("Shop", "  httpfoo\n", m_icon);
    EXPECT_EQ(m_record.logText, startLine + successLines);
    EXPECT_EQ(readBytes(installFolder() / "app_config.txt"), "httpfoo");
}

// The icon is checked after the install folder is made but before anything is written into it,
// which is why the folder exists and is empty.
TEST_F(InstallerTest, AnIconGoneSinceChoosingFailsBeforeWritingAnything) {
    fs::remove(m_icon);
    installShop();

    ASSERT_TRUE(m_record.logText.startsWith(startLine + failurePrefix))
        << m_record.logText.toStdString();
    // Two newlines: the start line and the one failure line.
    EXPECT_EQ(m_record.logText.count('\n'), 2);
    // The failure line names the icon's path, so the user can tell which file was meant.
    EXPECT_TRUE(m_record.logText.contains(QString::fromStdString(m_icon.string())));
    EXPECT_FALSE(m_record.isBuilding);
    EXPECT_TRUE(fs::is_directory(installFolder()));
    EXPECT_TRUE(fs::is_empty(installFolder()));
    EXPECT_FALSE(fs::exists(m_root / "opened.txt"));
}

// What can stand where the chosen icon was: each is refused with one line that says what it is,
// before anything is copied, and the run ends (a FIFO would hold it for good, /dev/zero would be
// copied until the disk is full). The alarm ends a run that waits.
TEST_F(InstallerTest, AnIconThatIsNoRegularFileIsRefusedWithOneLineSayingWhy) {
    // Appended after each reason, ahead of the line's newline.
    const std::string chooseAgain = " اختر ملف أيقونة عادياً.";
    // Each case makes what stands at the icon's path and gives the reason its failure line must
    // state.
    const struct {
        const char* label;
        void (*make)(const fs::path& icon);
        std::string why;
    } cases[] = {
        {"a FIFO", [](const fs::path& icon) { ASSERT_EQ(::mkfifo(icon.c_str(), 0600), 0); },
         "ليست ملفاً عادياً بل أنبوب بيانات (FIFO)، وقراءتها تنتظر بلا نهاية."},
        {"a link to /dev/zero", [](const fs::path& icon) { fs::create_symlink("/dev/zero", icon); },
         "ليست ملفاً عادياً بل جهاز من أجهزة النظام، ونسخها لا ينتهي."},
        {"a folder", [](const fs::path& icon) { fs::create_directories(icon); },
         "مجلد وليست ملفاً."},
        {"gone", [](const fs::path&) {}, "لم تعد موجودة."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The case's index in the table, 0 to 3, prefixes the name, so the FIFO, link and folder
        // of earlier cases never stand at a later case's path; "gone" makes nothing there.
        const fs::path icon = m_root / "chosen" / (std::to_string(&c - cases) + " my icon.ico");
        c.make(icon);
        // Removed before each run so the emptiness check below reflects this case alone.
        fs::remove_all(installFolder());
        ::alarm(20);
        // The alarm set before this call kills the test program if the run blocks for 20 seconds,
        // since SIGALRM's default action ends the process; alarm(0) after it cancels the alarm.
        install("Shop", "https://example.com/shop", icon);
        ::alarm(0);
        // U+2066 and U+2069 isolate the path's direction inside the right-to-left sentence, so the
        // path reads left to right whatever it holds.
        EXPECT_EQ(m_record.logText.toStdString(), (startLine + failurePrefix).toStdString() +
                                                      "الأيقونة المختارة \"\u2066" + icon.string() +
                                                      "\u2069\" " + c.why + chooseAgain + "\n");
        EXPECT_FALSE(m_record.isBuilding);
        // is_empty needs the folder to exist, which also shows the folder is made before the icon
        // is refused.
        EXPECT_TRUE(fs::is_empty(installFolder())) << "something was written";
    }
}

// explorer.exe runs only after the launcher is made and the success lines are written, so its
// absence ends the run with a fourth kind of line last.
TEST_F(InstallerTest, AMissingExplorerFailsAfterTheSuccessLines) {
    fs::remove(m_program / "explorer.exe");
    installShop();

    ASSERT_TRUE(m_record.logText.startsWith(startLine + successLines + failurePrefix))
        << m_record.logText.toStdString();
    EXPECT_TRUE(m_record.logText.endsWith('\n'));
    // Five newlines: the start line, three success lines and the failure.
    EXPECT_EQ(m_record.logText.count('\n'), 5);
    EXPECT_TRUE(m_record.logText.contains(QStringLiteral("explorer.exe")));
    EXPECT_FALSE(m_record.isBuilding);
    EXPECT_TRUE(fs::exists(m_home / "Desktop" / "Shop.desktop"));
}

// One way the desktop shortcut can fail to appear, with the failure line's ending it must produce.
struct MissingShortcut {
    const char* label;
    std::string name;
    // Prepares the case in the fixture: what keeps the shortcut from being made.
    void (*prepare)(const fs::path& home, const fs::path& program);
    const char* why; // the end of the failure line
};

// Test names and failure messages show the case by its label.
void PrintTo(const MissingShortcut& c, std::ostream* os) {
    *os << c.label;
}

class InstallerMissingShortcutTest : public InstallerTest,
                                     public ::testing::WithParamInterface<MissingShortcut> {};

// The shortcut is the last step before the folder is opened: the executable and script are in
// place while opened.txt stays absent.
TEST_P(InstallerMissingShortcutTest, EndsWithAFailureLineNamingTheShortcut) {
    GetParam().prepare(m_home, m_program);
    install(QString::fromStdString(GetParam().name), "https://example.com/shop", m_icon);

    // The failure line names the launcher file under HOME's Desktop folder by the app's name.
    const std::string shortcut = (m_home / "Desktop" / (GetParam().name + ".desktop")).string();
    EXPECT_EQ(m_record.logText, startLine + failurePrefix +
                                    QString::fromStdString("The desktop shortcut \"" + shortcut +
                                                           "\" was not made: " + GetParam().why) +
                                    '\n');
    EXPECT_FALSE(m_record.isBuilding);
    EXPECT_FALSE(fs::exists(m_root / "opened.txt"));
    // Everything before the shortcut was installed.
    EXPECT_TRUE(fs::exists(installFolder(GetParam().name) / (GetParam().name + ".exe")));
    EXPECT_TRUE(fs::exists(installFolder(GetParam().name) / "create_shortcut.vbs"));
}

// A script host that ends well and saves nothing.
void quietScriptHost(const fs::path& program) {
    // Removed and then written anew as a shell script, made executable below so it runs in place
    // of the built program.
    fs::remove(program / "wscript.exe");
    writeBytes(program / "wscript.exe", "#!/bin/sh\nexit 0\n");
    fs::permissions(program / "wscript.exe", fs::perms(0755));
}

// Two failures come from the script host's exit status; the other two from a host that exits 0
// without a new launcher appearing.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerMissingShortcutTest,
    ::testing::Values(MissingShortcut{"fileAtDesktopFolder", "Shop",
                                      [](const fs::path& home, const fs::path&) {
                                          // A file where the Desktop folder should be stops the
                                          // built host from saving, and it exits with status 1.
                                          writeBytes(home / "Desktop", "not a folder");
                                      },
                                      "wscript.exe ended with status 1."},
                      // The executable's name still fits the file system, the launcher's does not.
                      MissingShortcut{"nameTooLongForTheLauncher", std::string(250, 'S'),
                                      [](const fs::path&, const fs::path&) {},
                                      "wscript.exe ended with status 1."},
                      MissingShortcut{"hostSavesNothing", "Shop",
                                      [](const fs::path&, const fs::path& program) {
                                          // Exit 0 with no launcher written must still count as
                                          // failure.
                                          quietScriptHost(program);
                                      },
                                      "wscript.exe ended without saving it."},
                      // A shortcut of an earlier installation does not count for this one.
                      MissingShortcut{"onlyAnEarlierShortcut", "Shop",
                                      [](const fs::path& home, const fs::path& program) {
                                          // A launcher left from before must not be taken as proof
                                          // that this run saved one.
                                          writeBytes(home / "Desktop" / "Shop.desktop",
                                                     "an earlier launcher");
                                          quietScriptHost(program);
                                      },
                                      "wscript.exe ended without saving it."}),
    [](const auto& info) { return std::string(info.param.label); });

// A status other than zero is not held against the host when the launcher was saved: the run
// reports success and opens the folder.
TEST_F(InstallerTest, AHostThatSavedTheShortcutAndEndedWithAnErrorStatusHasMadeIt) {
    fs::remove(m_program / "wscript.exe");
    // The script writes the launcher where HOME points and then exits 3.
    writeBytes(m_program / "wscript.exe",
               "#!/bin/sh\nmkdir -p \"$HOME/Desktop\"\n"
               "echo '[Desktop Entry]' > \"$HOME/Desktop/Shop.desktop\"\nexit 3\n");
    fs::permissions(m_program / "wscript.exe", fs::perms(0755));
    installShop();
    EXPECT_FALSE(m_record.logText.contains(QStringLiteral("status")))
        << m_record.logText.toStdString();
    EXPECT_TRUE(
        m_record.logText.contains(QStringLiteral("✅ تم تثبيت 'Shop' بنجاح على سطح المكتب.")));
    EXPECT_TRUE(fs::exists(m_root / "opened.txt")) << "the folder is shown as after any success";
}

// Quotes are doubled in the script, as VBScript string literals need, while the launcher's Path
// and Icon keep them single.
TEST_F(InstallerTest, AQuoteInTheInstallFolderReachesTheLauncher) {
    m_localAppData = m_root / "local \"quoted\" AppData";
    installShop();

    EXPECT_EQ(m_record.logText, startLine + successLines);
    const std::string folder = installFolder().string();
    EXPECT_EQ(readBytes(installFolder() / "create_shortcut.vbs"),
              expectedScript(m_root.string() + "/local \"\"quoted\"\" AppData/VeltoApps/Shop"));
    const std::string launcher = readBytes(m_home / "Desktop" / "Shop.desktop");
    EXPECT_NE(launcher.find("\nPath=" + folder + "\n"), std::string::npos) << launcher;
    EXPECT_NE(launcher.find("\nIcon=" + folder + "/app.ico\n"), std::string::npos) << launcher;
}

// The installed copy of /bin/sleep runs during a second install, and a file of it stays mapped;
// both must come through untouched while the run still succeeds.
TEST_F(InstallerTest, ReinstallingWhileTheAppRunsLeavesItsFilesAloneAndCompletes) {
    // The program folder holds a real program, so that the installed copy can run.
    fs::remove(m_program / "Tessarine.exe");
    fs::copy_file("/bin/sleep", m_program / "Tessarine.exe");
    const std::string oldLibrary = "old library bytes";
    writeBytes(m_program / "data" / "lib" / "libsite.so", oldLibrary);
    installShop();
    ASSERT_EQ(m_record.logText, startLine + successLines);

    // The installed app runs from its executable, and a running process has its library mapped.
    const std::string app = (installFolder() / "Shop.exe").string();
    // Runs the installed copy for 60 seconds, long enough to outlast the second install.
    char* const arguments[] = {const_cast<char*>(app.c_str()), const_cast<char*>("60"), nullptr};
    // Kills and reaps the child when the test leaves this scope, also when an assertion returns
    // early.
    struct Child {
        pid_t pid = 0;
        ~Child() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } running;
    // Started with this process's environment, so the copy of sleep runs as any program would.
    ASSERT_EQ(posix_spawn(&running.pid, app.c_str(), nullptr, nullptr, arguments, environ), 0);
    // The descriptor can be closed once the mapping is made; the mapping stays valid without it.
    const int library = ::open((installFolder() / "data" / "lib" / "libsite.so").c_str(), O_RDONLY);
    ASSERT_GE(library, 0);
    void* mapped = ::mmap(nullptr, oldLibrary.size(), PROT_READ, MAP_SHARED, library, 0);
    ::close(library);
    ASSERT_NE(mapped, MAP_FAILED);

    writeBytes(m_program / "data" / "lib" / "libsite.so", "new library bytes");
    writeBytes(m_program / "helper.exe", "a newer helper");
    install("Shop", "https://example.com/other", m_icon);

    EXPECT_EQ(m_record.logText, startLine + successLines);
    // With MAP_SHARED, writing new bytes into the same file would show here; the old bytes
    // remaining shows the file was replaced rather than rewritten.
    EXPECT_EQ(std::string(static_cast<const char*>(mapped), oldLibrary.size()), oldLibrary);
    EXPECT_EQ(readBytes(installFolder() / "data" / "lib" / "libsite.so"), "new library bytes");
    EXPECT_EQ(readBytes(installFolder() / "helper.exe"), "a newer helper");
    // Shop.exe keeps the running program's bytes because the program folder's executable is still
    // the copy of /bin/sleep.
    EXPECT_EQ(readBytes(installFolder() / "Shop.exe"), readBytes(fs::path("/bin/sleep")));
    EXPECT_EQ(readBytes(installFolder() / "app_config.txt"), "https://example.com/other");
    // WNOHANG returns 0 while the child still runs, so the install did not end the running app.
    EXPECT_EQ(::waitpid(running.pid, nullptr, WNOHANG), 0) << "the running app ended";
    ::munmap(mapped, oldLibrary.size());
}

// A 512 KiB tmpfs cannot hold the 1 MiB executable, so copying it fails for want of space after
// the smaller files are written.
TEST_F(InstallerTest, AFullDiskIsReportedAndLeavesNoPartialExecutable) {
    // A small file system of its own as the local application-data folder; mounting one needs
    // root, which the continuous-integration runs have.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    fs::create_directories(m_localAppData);
    if (::mount("tmpfs", m_localAppData.c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
    // A lazy detach at scope end lets the temporary folder be removed afterwards even if something
    // still holds the mount.
    struct Unmount {
        fs::path folder;
        ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
    } unmount{m_localAppData};
    // 1 << 20 is 1,048,576 bytes, twice the 524,288 the mount allows.
    writeBytes(m_program / "Tessarine.exe", std::string(1 << 20, 'x'));

    installShop();

    // The failure line names both the source and the target and ends with the system's reason.
    EXPECT_EQ(m_record.logText,
              startLine + failurePrefix +
                  QString::fromStdString("Cannot copy the file \"" +
                                         (m_program / "Tessarine.exe").string() + "\" to \"" +
                                         (installFolder() / "Shop.exe").string() +
                                         "\": No space left on device.\n"));
    EXPECT_FALSE(m_record.isBuilding);
    // Neither the target nor a temporary file beside it may remain after the failed copy.
    const std::set<std::string> tree = treeOf(installFolder());
    EXPECT_FALSE(tree.count("Shop.exe"));
    for (const std::string& entry : tree)
        EXPECT_FALSE(entry.starts_with(".tessarine-")) << "a partial file is left: " << entry;
    // What was written before stays: nothing else is undone.
    for (const char* entry : {"app.ico", "app_config.txt", "data/assets/offline.html"})
        EXPECT_TRUE(tree.count(entry)) << entry;
}

// Something standing where the installer must write, with what the failure must name and what
// stays written.
struct Obstacle {
    const char* label;
    const char* relativePath;   // under LOCALAPPDATA
    bool folder;                // a folder stands there, else a file
    const char* named;          // what the failure line names
    std::set<std::string> kept; // what the install folder holds afterwards, at least
};

// Test names and failure messages show the case by its label.
void PrintTo(const Obstacle& c, std::ostream* os) {
    *os << c.label;
}

class InstallerObstacleTest : public InstallerTest,
                              public ::testing::WithParamInterface<Obstacle> {};

// Each obstacle ends the run with one failure line, before the executable and the script are
// written.
TEST_P(InstallerObstacleTest, StopsWithOneFailureLineAndKeepsWhatWasWritten) {
    const fs::path obstacle = m_localAppData / GetParam().relativePath;
    if (GetParam().folder)
        fs::create_directories(obstacle / "inside");
    else
        writeBytes(obstacle, "in the way");
    installShop();

    ASSERT_TRUE(m_record.logText.startsWith(startLine + failurePrefix))
        << m_record.logText.toStdString();
    EXPECT_EQ(m_record.logText.count('\n'), 2);
    EXPECT_TRUE(m_record.logText.contains(QString::fromUtf8(GetParam().named)))
        << m_record.logText.toStdString();
    EXPECT_FALSE(m_record.isBuilding);
    EXPECT_FALSE(m_rebuilds.back().isBuilding);
    EXPECT_FALSE(fs::exists(m_root / "opened.txt"));
    // When the obstacle is the install folder or its parent, there is no folder to inspect.
    if (!fs::is_directory(installFolder()))
        return;
    // The entries listed in kept are a minimum; other entries may be there as well.
    const std::set<std::string> tree = treeOf(installFolder());
    for (const std::string& entry : GetParam().kept)
        EXPECT_TRUE(tree.count(entry)) << entry;
    EXPECT_FALSE(tree.count("Shop.exe"));
    EXPECT_FALSE(tree.count("create_shortcut.vbs"));
}

// The kept sets show the order of writes: the icon, then the config file, then the data folder,
// all before the executable.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerObstacleTest,
    ::testing::Values(
        Obstacle{"fileAtInstallFolder", "VeltoApps/Shop", false, "VeltoApps/Shop", {}},
        Obstacle{"fileAboveInstallFolder", "VeltoApps", false, "VeltoApps", {}},
        Obstacle{"folderAtConfigFile",
                 "VeltoApps/Shop/app_config.txt",
                 true,
                 "app_config.txt",
                 {"app.ico", "app_config.txt/inside/"}},
        // A failure deep in the data copy ends the run; what was copied before it stays.
        Obstacle{"folderAtDataFile",
                 "VeltoApps/Shop/data/notes.txt",
                 true,
                 "notes.txt",
                 {"app.ico", "app_config.txt", "data/", "data/notes.txt/inside/"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Focus first, so the typed keys go to this field.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    typeText(edit, text);
}

// Makes the builder screen's state as the shell does and shows it at the window's size.
void showBuilder(const VeltoWebViewBuilder& screen, std::unique_ptr<ScreenState>& made,
                 VeltoWebViewBuilderState*& state) {
    // A failed ASSERT here only returns from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    made = screen.createState();
    state = dynamic_cast<VeltoWebViewBuilderState*>(made.get());
    ASSERT_TRUE(state);
    state->initState();
    state->build();
    // The window gets a fixed size before it is shown so the form lays out the same way on every
    // run.
    state->root()->resize(1280, 664);
    state->root()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(state->root()));
}

// The same installation as above, started by clicks on the screen's widgets instead of a direct
// call.
TEST_F(InstallerTest, ThroughTheBuilderScreen) {
    const VeltoWebViewBuilder screen(services());
    std::unique_ptr<ScreenState> made;
    VeltoWebViewBuilderState* state = nullptr;
    ASSERT_NO_FATAL_FAILURE(showBuilder(screen, made, state));
    auto* button = state->root()->findChild<FilledButton*>(QStringLiteral("installButton"));
    auto* log = state->root()->findChild<BottomAnchoredLogView*>(QStringLiteral("logView"));
    ASSERT_TRUE(button && log);

    // An empty form: the warning, and nothing on disk.
    QTest::mouseClick(button, Qt::LeftButton);
    // The press with an empty form only warns, so no folder may appear.
    ASSERT_TRUE(waitUntil([&] { return log->text().contains(warningLine); }));
    EXPECT_FALSE(fs::exists(m_localAppData));

    typeInto(state->root()->findChild<OutlinedTextField*>(QStringLiteral("nameField"))->lineEdit(),
             QStringLiteral("Shop"));
    typeInto(state->root()->findChild<OutlinedTextField*>(QStringLiteral("urlField"))->lineEdit(),
             QStringLiteral("https://example.com/shop "));
    // Replaces the file dialog with one that at once returns the fixture's icon.
    state->setIconDialog([this]() -> QCoro::Task<std::optional<QString>> {
        co_return QString::fromStdString(m_icon.string());
    });
    QTest::mouseClick(state->root()->findChild<InkTile*>(QStringLiteral("iconTile")),
                      Qt::LeftButton);
    // Choosing the icon is finished once the record holds its path.
    ASSERT_TRUE(waitUntil([&] { return !state->record().iconPath.isEmpty(); }));

    // The press shows the busy screen and the start line at once; the run then ends on its own.
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked right after the click, with no event loop run, so the busy state and start line are
    // set at once by the press itself.
    EXPECT_TRUE(state->record().isBuilding);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(log->text(), startLine);
    // The run goes on through the event loop until the record is idle again.
    ASSERT_TRUE(waitUntil([&] { return !state->record().isBuilding; }));
    // The log view shows the record's text: the same lines as a direct run.
    EXPECT_EQ(log->text(), startLine + successLines);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(readBytes(installFolder() / "app_config.txt"), "https://example.com/shop");
    EXPECT_TRUE(fs::exists(m_home / "Desktop" / "Shop.desktop"));
    EXPECT_EQ(readBytes(m_root / "opened.txt"), installFolder().string());
}

// A FIFO or a link to /dev/zero chosen as the icon, through the screen: the form goes on at once
// (the preview is read off the user-interface thread, and neither is read at all), Install refuses
// the icon, and nothing is left running that could hold the program's end.
TEST_F(InstallerTest, ASpecialFileChosenAsTheIconNeverHoldsTheForm) {
    // A FIFO blocks any reader until a writer opens it, which is what the form must never wait
    // for.
    const fs::path fifo = m_root / "chosen" / "fifo.ico";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = m_root / "chosen" / "zero.ico";
    // Reading through this link never reaches an end.
    fs::create_symlink("/dev/zero", zero);
    ::alarm(60); // a form that waits ends the test program instead of holding it
    // The 60-second alarm set before the loop kills the test program if either case holds the
    // form; each case gets its own screen and a clean install folder.
    for (const fs::path& icon : {fifo, zero}) {
        SCOPED_TRACE(icon.string());
        fs::remove_all(installFolder());
        const VeltoWebViewBuilder screen(services());
        std::unique_ptr<ScreenState> made;
        VeltoWebViewBuilderState* state = nullptr;
        ASSERT_NO_FATAL_FAILURE(showBuilder(screen, made, state));
        auto* root = state->root();
        typeInto(root->findChild<OutlinedTextField*>(QStringLiteral("nameField"))->lineEdit(),
                 QStringLiteral("Shop"));
        typeInto(root->findChild<OutlinedTextField*>(QStringLiteral("urlField"))->lineEdit(),
                 QStringLiteral("https://example.com/shop"));
        state->setIconDialog([icon]() -> QCoro::Task<std::optional<QString>> {
            co_return QString::fromStdString(icon.string());
        });
        // The clock is started before the icon is chosen so the timer check below also covers the
        // time spent choosing.
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(root->findChild<InkTile*>(QStringLiteral("iconTile")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !state->record().iconPath.isEmpty(); }));
        // The tile names the chosen file by its file name alone.
        EXPECT_EQ(root->findChild<QLabel*>(QStringLiteral("iconTileText"))->text(),
                  QString::fromStdString(icon.filename().string()));
        // The event loop goes on: a short timer fires on time.
        bool fired = false;
        // A 20 ms timer firing well within 2000 ms shows the user-interface thread was not blocked
        // reading the file.
        QTimer::singleShot(20, [&] { fired = true; });
        ASSERT_TRUE(waitUntil([&] { return fired; }, 2000));
        EXPECT_LT(clock.elapsed(), 2000);
        // The preview's reading has ended, with no picture.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        auto* preview = root->findChild<RoundedImageBox*>(QStringLiteral("iconPreview"));
        EXPECT_TRUE(preview->image().isNull());

        auto* button = root->findChild<FilledButton*>(QStringLiteral("installButton"));
        QTest::mouseClick(button, Qt::LeftButton);
        // Install must refuse the special file and end the run within 10 seconds.
        ASSERT_TRUE(waitUntil([&] { return !state->record().isBuilding; }, 10000));
        auto* log = root->findChild<BottomAnchoredLogView*>(QStringLiteral("logView"));
        EXPECT_TRUE(
            log->text().startsWith(startLine + failurePrefix + QStringLiteral("الأيقونة المختارة")))
            << log->text().toStdString();
        // Two newlines: the start line and the refusal.
        EXPECT_EQ(log->text().count('\n'), 2);
        // The folder is made and left empty, as when the icon is gone.
        EXPECT_TRUE(fs::is_empty(installFolder()));
        // Nothing is left running on a worker: closing the program does not wait for anything.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
        // close() returns true when the window accepts closing, so nothing on the screen holds it
        // open.
        EXPECT_TRUE(root->close());
    }
    ::alarm(0);
}

} // namespace
