/*
 * Checks the Windows user-folder lookups against the real user profile: the local app-data folder
 * that install folders sit under, the error raised when LOCALAPPDATA is missing, empty or not a
 * full path, the roaming preferences folder, and the desktop folder with its shortcut file. The
 * `without` helper wraps the process environment so that one variable is hidden from a single
 * lookup while the process itself is untouched. ScopedEnvironment instead changes the process
 * environment, for the calls that read it directly. Expected paths are built from profileFolder(),
 * so they match the profile of the user running the tests.
 */
#include "core/error.h"
#include "core/fs_path.h"
#include "core/install_layout.h"
#include "core/paths.h"
#include "platform/environment.h"
#include "platform/user_folders.h"
#include "support/scoped_environment.h"
#include "support/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// Returns a lookup that answers nullopt for `hidden` and passes every other name to the real
// process environment. `hidden` is captured by value, so the lambda stays valid after the argument
// is gone.
platform::EnvironmentLookup without(const std::string& hidden) {
    return [hidden](const std::string& name) -> std::optional<std::string> {
        if (name == hidden) {
            return std::nullopt;
        }
        return platform::environmentVariable(name);
    };
}

TEST(WindowsUserFolders, InstallFolderComesFromTheRealLocalAppData) {
    const std::string local = platform::localAppDataFolder();
    EXPECT_EQ(local, windows_test::profileFolder() + "\\AppData\\Local");
    EXPECT_TRUE(std::filesystem::is_directory(toFsPath(local)));
    // InstallFolder adds two levels below the local folder, and the last level is the app name
    // that was passed in.
    EXPECT_EQ(layout::InstallFolder(local, "Shop").path(),
              windows_test::profileFolder() + "\\AppData\\Local\\VeltoApps\\Shop");
}

TEST(WindowsUserFolders, MissingOrEmptyLocalAppDataIsAClearError) {
    const auto expectClearError = [](const platform::EnvironmentLookup& env) {
        try {
            platform::localAppDataFolder(env);
            // Reached only when localAppDataFolder returns instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("LOCALAPPDATA is not set")) << e.what();
        }
    };
    // The variable is lost in three ways: hidden only from the lookup, removed from the process,
    // and set to an empty string. Each must raise the same message prefix.
    expectClearError(without("LOCALAPPDATA"));
    {
        ScopedEnvironment removed("LOCALAPPDATA", std::nullopt);
        expectClearError(platform::environmentVariable);
    }
    ScopedEnvironment empty("LOCALAPPDATA", "");
    expectClearError(platform::environmentVariable);
}

TEST(WindowsUserFolders, OnlyAFullPathCountsAsLocalAppData) {
    struct Case {
        const char* value;
        bool accepted;
    };
    const Case cases[] = {
        {R"(C:\Users\u\AppData\Local)", true},
        {"C:/Users/u/AppData/Local", true},
        {R"(\\server\share\u)", true},
        // Relative to the current folder, to the current drive's root, or to a drive's current
        // folder: the install folder would move with whatever is current.
        {R"(AppData\Local)", false},
        {R"(.\Local)", false},
        {R"(\Users\u\AppData\Local)", false},
        {"C:Local", false},
    };
    for (const Case& c : cases) {
        const auto lookup = [&c](const std::string& name) -> std::optional<std::string> {
            if (name == "LOCALAPPDATA") {
                return std::string(c.value);
            }
            return std::nullopt;
        };
        // An accepted value must come back unchanged, and a rejected one must throw the full-path
        // message. So an accepted case that throws, or a rejected case that returns, fails the
        // test.
        try {
            EXPECT_EQ(platform::localAppDataFolder(lookup), c.value);
            EXPECT_TRUE(c.accepted) << c.value;
        } catch (const Error& e) {
            EXPECT_FALSE(c.accepted) << c.value << ": " << e.what();
            EXPECT_TRUE(std::string(e.what()).starts_with("LOCALAPPDATA is not set to a full path"))
                << e.what();
        }
    }
}

TEST(WindowsUserFolders, PreferencesLiveUnderTheRoamingAppData) {
    const std::string expected =
        windows_test::profileFolder() + "\\AppData\\Roaming\\Veltorum\\Tessarine";
    EXPECT_EQ(platform::preferencesFolder(), expected);
    // Without APPDATA the system's own roaming folder gives the same place.
    EXPECT_EQ(platform::preferencesFolder(without("APPDATA")), expected);
}

TEST(WindowsUserFolders, DesktopIsTheDesktopKnownFolder) {
    const std::string desktop = platform::desktopFolder();
    EXPECT_EQ(desktop, windows_test::profileFolder() + "\\Desktop");
    EXPECT_TRUE(std::filesystem::is_directory(toFsPath(desktop)));
    // The shortcut file is the desktop folder joined with the given name and a .lnk extension.
    EXPECT_EQ(platform::desktopShortcutFile("Shop"), desktop + "\\Shop.lnk");
}

} // namespace
