#include "app/error.h"
#include "app/fs_path.h"
#include "app/install_layout.h"
#include "app/paths.h"
#include "platform/environment.h"
#include "platform/user_folders.h"
#include "support/scoped_environment.h"
#include "support/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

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
    EXPECT_EQ(layout::installFolder(local, "Shop", paths::native::separator),
              windows_test::profileFolder() + "\\AppData\\Local\\VeltoApps\\Shop");
}

TEST(WindowsUserFolders, MissingOrEmptyLocalAppDataIsAClearError) {
    const auto expectClearError = [](const platform::EnvironmentLookup& env) {
        try {
            platform::localAppDataFolder(env);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("LOCALAPPDATA is not set")) << e.what();
        }
    };
    expectClearError(without("LOCALAPPDATA"));
    {
        ScopedEnvironment removed("LOCALAPPDATA", std::nullopt);
        expectClearError(platform::environmentVariable);
    }
    ScopedEnvironment empty("LOCALAPPDATA", "");
    expectClearError(platform::environmentVariable);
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
}

} // namespace
