#include "platform/executable_path.h"

#include "platform/process.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* reportVariable = "TESSARINE_REPORT_EXECUTABLE_PATH";

// Started again by the test below through a link: the copy writes what it sees as its own path
// and ends before any test runs.
[[maybe_unused]] const bool reportedAndExited = [] {
    if (const char* out = std::getenv(reportVariable)) {
        writeBytes(std::string(out), platform::executablePath());
        std::exit(0);
    }
    return false;
}();

TEST(ExecutablePath, IsTheAbsolutePathOfThisTestProgram) {
    const std::filesystem::path path = platform::executablePath();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(path.filename(), "platform_executable_path_posix_test");
}

TEST(ExecutablePath, LinksAreFollowed) {
    TempFolder folder;
    const std::filesystem::path self = platform::executablePath();
    std::filesystem::create_symlink(self, folder.path() / "linked_copy");
    const std::string out = folder.file("reported.txt");
    ScopedEnvironment report(reportVariable, out);
    platform::runProcess("linked_copy", {}, folder.path().string());
    EXPECT_EQ(readBytes(out), self.string());
}

} // namespace
