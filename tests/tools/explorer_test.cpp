// The explorer.exe stand-in as a real process, with a recording xdg-open first on PATH (a real file
// manager cannot run here).
#include "tools/support/tool_run.h"

#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(ExplorerTest, OpensTheFolderWithXdgOpenAsOneArgument) {
    TempFolder temp;
    const fs::path bin = temp.path() / "bin";
    const fs::path record = temp.path() / "opened.txt";
    writeBytes(bin / "xdg-open",
               "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms(0755));
    const std::string folder = (temp.path() / "My Apps $x \"q\"/Shop").string();

    const ToolResult result =
        runTool(builtTool("explorer.exe"), {folder}, {{"PATH", bin.string() + ":/usr/bin:/bin"}});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(readBytes(record), "1|" + folder);
}

TEST(ExplorerTest, DoesNotWaitLongForAnOpenerThatStays) {
    TempFolder temp;
    const fs::path bin = temp.path() / "bin";
    const fs::path record = temp.path() / "opener.pid";
    writeBytes(bin / "xdg-open", "#!/bin/sh\necho $$ > '" + record.string() + "'\nexec sleep 20\n");
    fs::permissions(bin / "xdg-open", fs::perms(0755));

    const auto start = std::chrono::steady_clock::now();
    const ToolResult result = runTool(builtTool("explorer.exe"), {temp.path().string()},
                                      {{"PATH", bin.string() + ":/usr/bin:/bin"}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The opener was left running, not ended; the test ends it, so that nothing of it holds the
    // test's output until its sleep is over.
    const pid_t opener = pid_t(std::atoi(readBytes(record).c_str()));
    ASSERT_GT(opener, 0);
    EXPECT_EQ(::kill(opener, 0), 0) << "the opener was ended";
    ::kill(opener, SIGKILL);
}

TEST(ExplorerTest, FailsWithAMessageWithoutXdgOpen) {
    TempFolder temp;
    const ToolResult result = runTool(builtTool("explorer.exe"), {temp.path().string()},
                                      {{"PATH", temp.path().string()}});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("xdg-open was not found"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(runTool(builtTool("explorer.exe"), {}, {}).exitCode, 2);
}

} // namespace
