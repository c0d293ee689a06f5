/*
 * Checks that paths::native uses '\' as its separator and gives the Windows rules' results for a
 * sample of join, joinAll, directoryPart, baseName and baseNameWithoutExtension inputs, including
 * drive roots, a root-relative join and a UNC share.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// On Windows the host's own path style is the Windows one, with its table of results.
TEST(NativePathsOnWindows, FollowTheWindowsRules) {
    EXPECT_EQ(paths::native::separator, '\\');
    EXPECT_EQ(paths::native::join(R"(C:\Apps\Shop)", "app.ico"), R"(C:\Apps\Shop\app.ico)");
    EXPECT_EQ(paths::native::join(R"(D:\)", "app_config.txt"), R"(D:\app_config.txt)");
    // The absolute last part wins over the earlier ones, as in paths::windows::joinAll.
    EXPECT_EQ(paths::native::joinAll({R"(C:\Apps)", "data", R"(C:\Apps\x.ico)"}),
              R"(C:\Apps\x.ico)");
    EXPECT_EQ(paths::native::join(R"(C:\Apps\Shop)", R"(\Temp)"), R"(C:\Temp)");
    EXPECT_EQ(paths::native::directoryPart(R"(C:\Apps\Shop\Shop.exe)"), R"(C:\Apps\Shop)");
    EXPECT_EQ(paths::native::directoryPart(R"(D:\Shop.exe)"), R"(D:\)");
    EXPECT_EQ(paths::native::directoryPart("Shop.exe"), ".");
    EXPECT_EQ(paths::native::baseName(R"(C:\Apps\Shop\)"), "Shop");
    EXPECT_EQ(paths::native::baseNameWithoutExtension(R"(C:\Apps\My.Tool.exe)"), "My.Tool");
    EXPECT_EQ(paths::native::baseNameWithoutExtension(".ico"), ".ico");
    EXPECT_EQ(paths::native::baseNameWithoutExtension(R"(C:\Apps\Shop.)"), "Shop");
    EXPECT_EQ(paths::native::join(R"(\\server\share)", "x"), R"(\\server\share\x)");
}

} // namespace
