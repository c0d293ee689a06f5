#include "core/fs_path.h"
#include "core/paths.h"
#include "core/preference_file.h"
#include "platform/user_folders.h"
#include "support/file_bytes.h"
#include "support/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The preference file in its real place, with whatever was there before put back afterwards.
class WindowsPreferenceFile : public testing::Test {
protected:
    void SetUp() override {
        m_path = paths::windows::join(platform::preferencesFolder(), "preferences.json");
        if (fs::exists(toFsPath(m_path))) {
            m_before = readBytes(m_path);
        }
    }
    void TearDown() override {
        if (m_before) {
            writeBytes(m_path, *m_before);
        } else {
            fs::remove(toFsPath(m_path));
        }
    }

    std::string m_path;
    std::optional<std::string> m_before;
};

TEST_F(WindowsPreferenceFile, SavesReplaceTheFileUnderTheRoamingAppData) {
    EXPECT_EQ(m_path, windows_test::profileFolder() +
                          "\\AppData\\Roaming\\Veltorum\\Tessarine\\preferences.json");

    PreferenceFile first(m_path);
    first.load();
    first.writeBool("isDark", true);
    first.save();

    PreferenceFile second(m_path);
    second.load();
    EXPECT_EQ(second.readBool("isDark"), true);

    // The second save renames over an existing file, which Windows only allows when asked to
    // replace it.
    first.writeBool("isDark", false);
    first.save();
    second.load();
    EXPECT_EQ(second.readBool("isDark"), false);

    // Nothing but the file itself is left in its folder: the temporary files were renamed away.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(toFsPath(platform::preferencesFolder()))) {
        EXPECT_EQ(fromFsPath(entry.path().filename()), "preferences.json");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

} // namespace
