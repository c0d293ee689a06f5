#include "core/install_layout.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "core/paths.h"
#include "core/text.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(InstallFolder, IsPlainTextConcatenation) {
    EXPECT_EQ(layout::installFolder(R"(C:\Users\u\AppData\Local)", "Shop", '\\'),
              R"(C:\Users\u\AppData\Local\VeltoApps\Shop)");
    EXPECT_EQ(layout::installFolder("/home/u/.local/share", "Shop2", '/'),
              "/home/u/.local/share/VeltoApps/Shop2");
    // No path logic: a trailing separator is kept and an empty base stays empty.
    EXPECT_EQ(layout::installFolder(R"(C:\Local\)", "A", '\\'), R"(C:\Local\\VeltoApps\A)");
    EXPECT_EQ(layout::installFolder("", "A", '\\'), R"(\VeltoApps\A)");
}

// Every file the installer writes is formed in one place, by the host's path rules, from the
// folder formed as plain text.
TEST(InstallFolder, EveryFileOfTheInstallationIsFormedFromTheFolder) {
#ifdef _WIN32
    const layout::InstallFolder folder(R"(C:\Users\u\AppData\Local)", "Shop");
    const std::string base = R"(C:\Users\u\AppData\Local\VeltoApps\Shop)";
    const std::string sep = "\\";
#else
    const layout::InstallFolder folder("/home/u/.local/share", "Shop");
    const std::string base = "/home/u/.local/share/VeltoApps/Shop";
    const std::string sep = "/";
#endif
    EXPECT_EQ(folder.path(), base);
    EXPECT_EQ(folder.iconFile(), base + sep + "app.ico");
    EXPECT_EQ(folder.configFile(), base + sep + "app_config.txt");
    EXPECT_EQ(folder.dataFolder(), base + sep + "data");
    EXPECT_EQ(folder.executableFile(), base + sep + "Shop.exe");
    EXPECT_EQ(folder.shortcutScriptFile(), base + sep + "create_shortcut.vbs");
}

// Everything is found beside the executable, by the host's path rules: the Windows table runs in
// the Windows build (under Wine here), the POSIX one on Linux.
TEST(ProgramFolder, EveryPlaceIsFormedFromTheExecutablesPath) {
    struct Case {
        std::string executable;
        std::string folder;
        std::string title;
        std::string configFile;
        std::string windowIconFile;
        std::string dataFolder;
        std::string siteModuleFile;
        std::string iconFontFile;
        std::string offlinePage;
    };
#ifdef _WIN32
    const std::vector<Case> cases = {
        {R"(C:\Users\u\AppData\Local\VeltoApps\Shop\Shop.exe)",
         R"(C:\Users\u\AppData\Local\VeltoApps\Shop)", "Shop",
         R"(C:\Users\u\AppData\Local\VeltoApps\Shop\app_config.txt)",
         R"(C:\Users\u\AppData\Local\VeltoApps\Shop\veltorum_tessarine.ico)",
         R"(C:\Users\u\AppData\Local\VeltoApps\Shop\data)",
         R"(C:\Users\u\AppData\Local\VeltoApps\Shop\data\lib\site.dll)",
         R"(C:\Users\u\AppData\Local\VeltoApps\Shop\data\fonts\MaterialIcons-Regular.ttf)",
         R"(C:\Users\u\AppData\Local\VeltoApps\Shop\data\assets\offline.html)"},
        // At a drive root the folder is the root itself, followed by one separator only.
        {R"(D:\Shop.exe)", R"(D:\)", "Shop", R"(D:\app_config.txt)", R"(D:\veltorum_tessarine.ico)",
         R"(D:\data)", R"(D:\data\lib\site.dll)", R"(D:\data\fonts\MaterialIcons-Regular.ttf)",
         R"(D:\data\assets\offline.html)"},
        {R"(\\server\share\My.Tool.exe)", R"(\\server\share)", "My.Tool",
         R"(\\server\share\app_config.txt)", R"(\\server\share\veltorum_tessarine.ico)",
         R"(\\server\share\data)", R"(\\server\share\data\lib\site.dll)",
         R"(\\server\share\data\fonts\MaterialIcons-Regular.ttf)",
         R"(\\server\share\data\assets\offline.html)"},
    };
    const std::string moduleFile = "site.dll";
#else
    const std::vector<Case> cases = {
        {"/opt/Shop/Shop.exe", "/opt/Shop", "Shop", "/opt/Shop/app_config.txt",
         "/opt/Shop/veltorum_tessarine.ico", "/opt/Shop/data", "/opt/Shop/data/lib/libsite.so",
         "/opt/Shop/data/fonts/MaterialIcons-Regular.ttf", "/opt/Shop/data/assets/offline.html"},
        {"/Shop.exe", "/", "Shop", "/app_config.txt", "/veltorum_tessarine.ico", "/data",
         "/data/lib/libsite.so", "/data/fonts/MaterialIcons-Regular.ttf",
         "/data/assets/offline.html"},
        // Only the last extension goes from the title; a name without one stays whole.
        {"/opt/My.Store/My.Store.exe", "/opt/My.Store", "My.Store", "/opt/My.Store/app_config.txt",
         "/opt/My.Store/veltorum_tessarine.ico", "/opt/My.Store/data",
         "/opt/My.Store/data/lib/libsite.so", "/opt/My.Store/data/fonts/MaterialIcons-Regular.ttf",
         "/opt/My.Store/data/assets/offline.html"},
        {"/usr/local/bin/shop", "/usr/local/bin", "shop", "/usr/local/bin/app_config.txt",
         "/usr/local/bin/veltorum_tessarine.ico", "/usr/local/bin/data",
         "/usr/local/bin/data/lib/libsite.so",
         "/usr/local/bin/data/fonts/MaterialIcons-Regular.ttf",
         "/usr/local/bin/data/assets/offline.html"},
    };
    const std::string moduleFile = "libsite.so";
#endif
    for (const Case& c : cases) {
        const layout::ProgramFolder folder(c.executable);
        EXPECT_EQ(folder.path(), c.folder) << c.executable;
        EXPECT_EQ(folder.title(), c.title) << c.executable;
        EXPECT_EQ(folder.configFile(), c.configFile) << c.executable;
        EXPECT_EQ(folder.windowIconFile(), c.windowIconFile) << c.executable;
        EXPECT_EQ(folder.dataFolder(), c.dataFolder) << c.executable;
        EXPECT_EQ(folder.siteModuleFile(moduleFile), c.siteModuleFile) << c.executable;
        // The print module lies beside it, in data/lib/ too.
        EXPECT_EQ(folder.printModuleFile(moduleFile), c.siteModuleFile) << c.executable;
        EXPECT_EQ(folder.iconFontFile(), c.iconFontFile) << c.executable;
        EXPECT_EQ(folder.assetPath("assets/offline.html"), c.offlinePage) << c.executable;
    }
}

TEST(ProgramFolder, AnAssetNeverLeavesTheDataFolder) {
    // Empty parts of an asset name are skipped: a leading or doubled '/' does not make it a path
    // from the file system's root.
    const layout::ProgramFolder folder(paths::native::joinAll({"opt", "Shop", "Shop.exe"}));
    const std::string offline =
        paths::native::joinAll({"opt", "Shop", "data", "assets", "offline.html"});
    for (const std::string name : {"assets/offline.html", "/assets/offline.html",
                                   "assets//offline.html", "assets/offline.html/"})
        EXPECT_EQ(folder.assetPath(name), offline) << name;
}

TEST(SiteAddress, ChoiceFromConfigurationContent) {
    struct Case {
        std::optional<std::string> content;
        std::optional<std::string> address;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {"https://shop.example", "https://shop.example"},
        {"  \thttps://shop.example \r\n", "https://shop.example"},
        {"\n\nhttp://shop.example\n", "http://shop.example"},
        {"HTTP://SHOP.EXAMPLE", std::nullopt},
        {"Https://shop.example", std::nullopt},
        {"httpfoo", "httpfoo"},
        {"http", "http"},
        {"htt", std::nullopt},
        {"shop.example", std::nullopt},
        {"ftp://shop.example", std::nullopt},
        {"", std::nullopt},
        {" \t\r\n ", std::nullopt},
        // A byte-order mark left in the text (not at the file's start) is trimmed like a blank.
        {"\xEF\xBB\xBFhttps://shop.example", "https://shop.example"},
        {"\xC2\xA0\xE3\x80\x80https://shop.example\xE2\x80\xA8", "https://shop.example"},
        // Only the ends are trimmed: a second line stays, with its line break.
        {"http://a.example\nsecond line\n", "http://a.example\nsecond line"},
        {"x\nhttp://a.example", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout::siteAddressFrom(c.content), c.address)
            << "content \"" << c.content.value_or("<missing>") << "\"";
}

TEST(SiteAddress, FileWithByteOrderMarkAndBlanks) {
    TempFolder folder;
    const std::string path = folder.file("app_config.txt");
    writeBytes(path, "\xEF\xBB\xBF  https://shop.example\r\n");
    EXPECT_EQ(layout::siteAddressFrom(text::readTextFile(path)), "https://shop.example");
}

// What a start, and the engine host on a later start's behalf, make of the file beside an
// executable: no regular file is no site app, an unusable one is an error to report.
TEST(SiteAddress, ReadFromTheConfigurationFileAsAStartReadsIt) {
    TempFolder folder;
    writeBytes(folder.file("site.txt"), "  https://shop.example\n");
    writeBytes(folder.file("other.txt"), "ftp://shop.example");
    writeBytes(folder.file("latin1.txt"), "https://caf\xE9.example");
    std::filesystem::create_directory(toFsPath(folder.file("folder.txt")));
    EXPECT_EQ(layout::configuredSiteAddress(folder.file("site.txt")), "https://shop.example");
    EXPECT_EQ(layout::configuredSiteAddress(folder.file("other.txt")), std::nullopt);
    EXPECT_EQ(layout::configuredSiteAddress(folder.file("missing.txt")), std::nullopt);
    EXPECT_EQ(layout::configuredSiteAddress(folder.file("folder.txt")), std::nullopt);
    EXPECT_THROW(layout::configuredSiteAddress(folder.file("latin1.txt")), Error);
#ifndef _WIN32
    // A FIFO in its place is never opened, so nothing waits for a writer.
    ASSERT_EQ(::mkfifo(folder.file("fifo.txt").c_str(), 0600), 0);
    EXPECT_EQ(layout::configuredSiteAddress(folder.file("fifo.txt")), std::nullopt);
#endif
}

TEST(AppName, LettersAndDigitsOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Shop", true},      {"shop2", true},   {"2", true},       {"AZaz09", true},
        {"", false},         {"Sh op", false},  {"Shop-1", false}, {"Shop_1", false},
        {"Shop.", false},    {"Sh\"op", false}, {"Sh\\op", false}, {"Sh\xC3\xB6p", false},
        {"\xD9\x85", false}, {"Shop\n", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(layout::isValidAppName(name), valid) << "name \"" << name << "\"";
}

TEST(RuntimeFiles, WhichFilesAreCopiedAndUnderWhatName) {
    const std::string running = "Tessarine.exe";
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Qt6Core.dll", "Qt6Core.dll"},
        {"wscript.exe", "wscript.exe"},
        {"icudtl.dat", "icudtl.dat"},
        {"v8_context_snapshot.bin", "v8_context_snapshot.bin"},
        {"Tessarine.exe", "Shop.exe"},
        // The running file is matched exactly; one that differs in case is another file.
        {"tessarine.exe", "tessarine.exe"},
        {"Qt6Core.DLL", std::nullopt},
        {"helper.EXE", std::nullopt},
        {"icudtl.Dat", std::nullopt},
        {"snapshot.BIN", std::nullopt},
        {"exe", std::nullopt},
        {"dll", std::nullopt},
        {"xdll", std::nullopt},
        {"", std::nullopt},
        // Four characters are enough when they are the ending itself.
        {".exe", ".exe"},
        {"a.dll", "a.dll"},
        {"app_config.txt", std::nullopt},
        {"app.ico", std::nullopt},
        {"veltorum_tessarine.ico", std::nullopt},
        {"Tessarine", std::nullopt},
        {"x.exe.txt", std::nullopt},
        {"x.exe ", std::nullopt},
    };
    for (const auto& [baseName, target] : cases)
        EXPECT_EQ(layout::runtimeTargetName(baseName, running, "Shop"), target)
            << "file \"" << baseName << "\"";
}

TEST(RuntimeFiles, RunningExecutableWithAnotherEndingIsNotCopied) {
    // On a host whose executable has no ".exe" ending, the ending rule still decides.
    EXPECT_EQ(layout::runtimeTargetName("Tessarine", "Tessarine", "Shop"), std::nullopt);
}

} // namespace
