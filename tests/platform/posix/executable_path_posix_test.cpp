/*
 * Checks that executablePath is absolute, names this test program and follows links. The program
 * is run again through a symbolic link with a variable set, and the start-up code below makes that
 * copy write its path to a file and exit before any test runs.
 */
#include "platform/executable_path.h"

#include "app/support/temp_folder.h"
#include "platform/posix/support/scoped_environment.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr const char* reportVariable = "TESSARINE_REPORT_EXECUTABLE_PATH";

// Started again by the test below through a link: the copy writes what it sees as its own path
// and ends before any test runs.
[[maybe_unused]] const bool reportedAndExited = [] {
    if (const char* out = std::getenv(reportVariable)) {
        std::ofstream(out, std::ios::binary) << platform::executablePath();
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
    // The link has a different name, so a path that did not follow it would end in linked_copy.
    std::filesystem::create_symlink(self, folder.path() / "linked_copy");
    const std::string out = folder.file("reported.txt");
    ScopedEnvironment report(reportVariable, out);
    platform::runProcess("linked_copy", {}, folder.path().string());
    std::ifstream in(out, std::ios::binary);
    const std::string reported((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // The copy started through the link must report the program's own path.
    EXPECT_EQ(reported, self.string());
}

} // namespace
