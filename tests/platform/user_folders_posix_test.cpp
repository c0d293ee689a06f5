/*
 * Tests the POSIX user-folder lookups against table-driven environments built with lookupIn, never
 * the process's own variables. check() runs each case through one lookup function, comparing its
 * answer or expecting an Error when no answer is given, and labels failures with the variables
 * used. The cases fix the order of variables each folder is taken from, that only absolute values
 * count, and how the desktop folder is read from a user-dirs.dirs file under the configuration
 * folder, falling back to HOME/Desktop.
 */
#include "platform/user_folders.h"
#include "support/environment_table.h"

#include "core/error.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Variables = std::map<std::string, std::string>;

struct FolderCase {
    Variables variables;
    std::optional<std::string> expected; // nothing: an Error is expected
};

// Takes a plain function pointer, so each lookup under test must take only the environment.
void check(const std::vector<FolderCase>& cases,
           std::string (*folder)(const platform::EnvironmentLookup&)) {
    for (const auto& c : cases) {
        std::string description;
        // Every variable goes into the failure label, so a failing case can be told apart from its
        // neighbours.
        for (const auto& [name, value] : c.variables)
            description += name + "=\"" + value + "\" ";
        if (c.expected)
            EXPECT_EQ(folder(lookupIn(c.variables)), *c.expected) << description;
        else
            EXPECT_THROW(folder(lookupIn(c.variables)), Error) << description;
    }
}

TEST(UserFolders, LocalAppData) {
    // Order is LOCALAPPDATA, then XDG_DATA_HOME, then HOME/.local/share; values starting "./",
    // "~/" or a drive letter are not absolute and are skipped, and without a usable HOME an Error
    // follows.
    check(
        {
            {{{"LOCALAPPDATA", "/l"}, {"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}}, "/l"},
            {{{"LOCALAPPDATA", ""}, {"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}}, "/d"},
            // A relative value would install under the current folder: it counts as missing.
            {{{"LOCALAPPDATA", "AppData/Local"}, {"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}}, "/d"},
            {{{"LOCALAPPDATA", "./l"}, {"HOME", "/h"}}, "/h/.local/share"},
            {{{"LOCALAPPDATA", "~/l"}, {"HOME", "/h"}}, "/h/.local/share"},
            {{{"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}, {"HOME", "/h"}}, "/h/.local/share"},
            {{{"LOCALAPPDATA", "relative"}}, std::nullopt},
            {{{"XDG_DATA_HOME", "/d"}}, "/d"},
            {{{"XDG_DATA_HOME", "relative/d"}, {"HOME", "/h"}}, "/h/.local/share"},
            {{{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share"},
            {{{"HOME", "/h"}}, "/h/.local/share"},
            {{}, std::nullopt},
            {{{"HOME", ""}}, std::nullopt},
        },
        &platform::localAppDataFolder);
}

TEST(UserFolders, Preferences) {
    // An absolute XDG_CONFIG_HOME gets the app's two folder levels appended; a relative one falls
    // back to HOME/.config.
    check(
        {
            {{{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}, "/c/Veltorum/Tessarine"},
            {{{"XDG_CONFIG_HOME", "/c"}}, "/c/Veltorum/Tessarine"},
            {{{"HOME", "/h"}}, "/h/.config/Veltorum/Tessarine"},
            {{{"XDG_CONFIG_HOME", "c"}, {"HOME", "/h"}}, "/h/.config/Veltorum/Tessarine"},
            {{}, std::nullopt},
        },
        &platform::preferencesFolder);
}

TEST(UserFolders, DesktopFromUserDirsFile) {
    TempFolder config;
    const std::string file = config.file("user-dirs.dirs");
    // The file is read from XDG_CONFIG_HOME, and $HOME in it expands to the table's HOME, "/h",
    // not the real one.
    const Variables variables = {{"XDG_CONFIG_HOME", config.path().string()}, {"HOME", "/h"}};
    struct Case {
        const char* content;
        const char* expected;
    };
    // Leading blanks and a missing final newline are accepted, backslash escapes unquote, and the
    // last assignment wins; $HOMEX, unquoted or unclosed values are unusable and give /h/Desktop.
    const std::vector<Case> cases = {
        {"# written by a "
         "tool\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         "/h/Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        {"  XDG_DESKTOP_DIR=\"$HOME/\xD8\xB3\xD8\xB7\xD8\xAD\"", "/h/\xD8\xB3\xD8\xB7\xD8\xAD"},
        {"XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\" \\\\ \\$x\"\n", "/h/My \"Desk\" \\ $x"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/h"},
        {"XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"$HOME/B\"\n", "/h/B"},
        // Lines that do not give a usable desktop folder leave the default.
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/h/Desktop"},
        {"#XDG_DESKTOP_DIR=\"$HOME/Commented\"\n", "/h/Desktop"},
        {"XDG_DESKTOP_DIR=\"Relative\"\n", "/h/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOMEX/y\"\n", "/h/Desktop"},
        {"XDG_DESKTOP_DIR=$HOME/Unquoted\n", "/h/Desktop"},
        {"XDG_DESKTOP_DIR=\"$HOME/Unclosed\n", "/h/Desktop"},
        {"", "/h/Desktop"},
    };
    for (const auto& c : cases) {
        // The stream truncates the file and closes at the end of the statement, so each case's
        // text is complete on disk before it is read.
        std::ofstream(file, std::ios::binary) << c.content;
        EXPECT_EQ(platform::desktopFolder(lookupIn(variables)), c.expected) << c.content;
    }
}

TEST(UserFolders, DesktopWithoutConfigurationFile) {
    TempFolder home;
    EXPECT_EQ(platform::desktopFolder(lookupIn({{"HOME", home.path().string()}})),
              home.path().string() + "/Desktop");
    // Without XDG_CONFIG_HOME the file is looked for under HOME.
    std::filesystem::create_directories(home.path() / ".config");
    // The file under HOME/.config is found only because no XDG_CONFIG_HOME is given.
    std::ofstream(home.path() / ".config" / "user-dirs.dirs")
        << "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
    EXPECT_EQ(platform::desktopFolder(lookupIn({{"HOME", home.path().string()}})),
              home.path().string() + "/Bureau");
    // Without HOME there is no default desktop, so an Error is expected.
    EXPECT_THROW(platform::desktopFolder(lookupIn({})), Error);
}

} // namespace
