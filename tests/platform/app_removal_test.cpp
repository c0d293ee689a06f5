// Removing an installed app, on real folders: what the plan names, what the removal takes and
// what it never touches. Runs on Linux and, for the parts that are Windows' too, under Wine.
#include "platform/app_removal.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "support/file_bytes.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class AppRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        m_env["LOCALAPPDATA"] = m_temp.file("local");
        m_env["HOME"] = m_temp.file("home");
        m_env["XDG_CONFIG_HOME"] = m_temp.file("home/.config");
        m_env["XDG_DATA_HOME"] = m_temp.file("home/.local/share");
        m_installFolder = m_temp.path() / "local" / "VeltoApps" / "Shop";
        m_executable = m_installFolder / "Shop.exe";
        writeBytes(m_executable, "the app");
        writeBytes(m_installFolder / "app_config.txt", "https://shop.example");
        writeBytes(m_installFolder / "app.ico", "icon");
        writeBytes(m_installFolder / "data" / "assets" / "offline.html", "offline");
        writeBytes(m_profile / "Cookies", "signed in");
        writeBytes(m_cache / "Cache" / "data_0", "cached");
        // Someone else's files beside the app's.
        writeBytes(m_temp.path() / "local" / "VeltoApps" / "Other" / "Other.exe", "another app");
        writeBytes(m_temp.path() / "home" / "notes.txt", "the user's");
    }

    platform::EnvironmentLookup env() const {
        return [this](const std::string& name) -> std::optional<std::string> {
            const auto found = m_env.find(name);
            if (found == m_env.end())
                return std::nullopt;
            return found->second;
        };
    }

    removal::Plan plan(const fs::path& executable) const {
        return removal::planFor(fromFsPath(executable),
                                {fromFsPath(m_profile), fromFsPath(m_cache)}, env());
    }

    TempFolder m_temp;
    std::map<std::string, std::string> m_env;
    fs::path m_installFolder, m_executable;
    const fs::path m_profile =
        m_temp.path() / "home/.local/share/Veltorum/Tessarine/WebProfiles/Shop";
    const fs::path m_cache = m_temp.path() / "home/.cache/Veltorum/Tessarine/WebProfiles/Shop";
};

TEST_F(AppRemoval, TakesTheInstallFolderAndTheProfileAndLeavesEverythingElse) {
    const removal::Plan p = plan(m_executable);
    EXPECT_EQ(p.name, "Shop");
    EXPECT_TRUE(fs::equivalent(toFsPath(p.installFolder), m_installFolder));
    EXPECT_EQ(p.dataFolders.size(), 2u);

    EXPECT_TRUE(removal::removeLaunchers(p).empty());
    EXPECT_TRUE(removal::removeEverything(p).empty());
    EXPECT_FALSE(fs::exists(m_installFolder));
    EXPECT_FALSE(fs::exists(m_profile));
    EXPECT_FALSE(fs::exists(m_cache));
    EXPECT_TRUE(fs::exists(m_temp.path() / "local" / "VeltoApps" / "Other" / "Other.exe"));
    EXPECT_TRUE(fs::exists(m_temp.path() / "home" / "notes.txt"));
    EXPECT_TRUE(fs::exists(m_temp.path() / "home/.local/share/Veltorum/Tessarine/WebProfiles"));
}

TEST_F(AppRemoval, AProgramOutsideItsInstallFolderIsNeverRemoved) {
    // The builder, or a copy in a folder the user made, under an app's name.
    const fs::path elsewhere = m_temp.path() / "Downloads" / "Shop.exe";
    writeBytes(elsewhere, "a copy");
    writeBytes(m_temp.path() / "Downloads" / "app_config.txt", "https://shop.example");
    // An install folder without its configuration is no app's.
    const fs::path bare = m_temp.path() / "local" / "VeltoApps" / "Other" / "Other.exe";
    // A name the installer would never have made.
    const fs::path odd = m_temp.path() / "local" / "VeltoApps" / "My Shop" / "My Shop.exe";
    writeBytes(odd, "odd");
    writeBytes(m_temp.path() / "local" / "VeltoApps" / "My Shop" / "app_config.txt", "https://x");
    for (const fs::path& executable : {elsewhere, bare, odd}) {
        SCOPED_TRACE(fromFsPath(executable));
        EXPECT_THROW(plan(executable), Error);
    }
    const std::set<std::string> before = treeOf(m_temp.path());
    EXPECT_THROW(removal::planFor(fromFsPath(m_executable), {m_temp.file("home")}, env()), Error)
        << "a profile folder not named after the app";
    EXPECT_EQ(treeOf(m_temp.path()), before);
}

// On Windows the running executable cannot go while it runs: it and its folder stay, the rest goes.
TEST_F(AppRemoval, WhatIsKeptStaysWithItsFolderAndIsReported) {
    const removal::Plan p = plan(m_executable);
    const std::vector<std::string> left = removal::removeEverything(p, fromFsPath(m_executable));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(fs::equivalent(toFsPath(left[0]), m_installFolder));
    EXPECT_EQ(treeOf(m_installFolder), (std::set<std::string>{"Shop.exe"}));
    EXPECT_FALSE(fs::exists(m_profile));
}

#ifndef _WIN32
TEST_F(AppRemoval, LaunchersThatStartTheAppAndItsThemeIconGoOthersStay) {
    const std::string exec = "Exec=\"" + fromFsPath(m_executable) + "\"\n";
    const fs::path desktop = m_temp.path() / "home" / "Desktop" / "Shop.desktop";
    const fs::path menu = m_temp.path() / "home/.local/share/applications/Shop.desktop";
    writeBytes(desktop, "[Desktop Entry]\n" + exec);
    writeBytes(menu, "[Desktop Entry]\n" + exec);
    const fs::path theme = m_temp.path() / "home/.local/share/icons/hicolor";
    for (const char* size : {"16x16", "48x48"})
        writeBytes(theme / size / "apps" / "veltoapps-Shop.png", "png");
    writeBytes(theme / "48x48" / "apps" / "veltoapps-Other.png", "png");
    // Another program's launcher under the same name, in the menu of a second data folder.
    const fs::path foreign = m_temp.path() / "home/.local/share/applications/Shop.desktop.bak";
    writeBytes(foreign, "[Desktop Entry]\nExec=/usr/bin/shop\n");

    const removal::Plan p = plan(m_executable);
    EXPECT_EQ(p.launchers.size(), 2u);
    EXPECT_EQ(p.icons.size(), 2u);
    EXPECT_TRUE(removal::removeLaunchers(p).empty());
    EXPECT_FALSE(fs::exists(desktop));
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_FALSE(fs::exists(theme / "16x16" / "apps" / "veltoapps-Shop.png"));
    EXPECT_TRUE(fs::exists(theme / "48x48" / "apps" / "veltoapps-Other.png"));
    EXPECT_TRUE(fs::exists(foreign));

    // A launcher of the same name that starts something else is not the app's.
    writeBytes(desktop, "[Desktop Entry]\nExec=/usr/bin/shop\n");
    EXPECT_TRUE(plan(m_executable).launchers.empty());
}

TEST_F(AppRemoval, LinksAreRemovedAsLinksAndNeverFollowed) {
    // What a link in the install folder or in the profile points at is not the app's.
    const fs::path outside = m_temp.path() / "home" / "Documents";
    writeBytes(outside / "thesis.txt", "keep");
    fs::create_directory_symlink(outside, m_installFolder / "docs");
    fs::create_directory_symlink(outside, m_profile / "linked");
    const removal::Plan p = plan(m_executable);
    EXPECT_TRUE(removal::removeEverything(p).empty());
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_installFolder)));
    EXPECT_EQ(readBytes(outside / "thesis.txt"), "keep");

    // An install folder that is itself a link elsewhere is refused whole.
    const fs::path real = m_temp.path() / "elsewhere" / "Shop";
    writeBytes(real / "Shop.exe", "app");
    writeBytes(real / "app_config.txt", "https://x");
    fs::create_directory_symlink(real, m_installFolder);
    EXPECT_THROW(plan(m_installFolder / "Shop.exe"), Error);
    EXPECT_THROW(plan(real / "Shop.exe"), Error);
    EXPECT_TRUE(fs::exists(real / "Shop.exe"));
}
#endif

} // namespace
