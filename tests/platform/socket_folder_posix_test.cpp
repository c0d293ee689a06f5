// The folder for the running copy's sockets, on real folders: the session's runtime folder when it
// is this user's alone, else a folder of our own in the temporary folder, and never one that
// another real user made or linked first.
#include "platform/socket_folder.h"
#include "support/environment_table.h"

#include "core/error.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t longestPath = 57;

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::string failureOf(const platform::EnvironmentLookup& env) {
    try {
        platform::socketFolder(longestPath, env);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

class SocketFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared temporary folder, as /tmp is: anyone may write, each keeps their own.
        fs::permissions(m_temp.path(), fs::perms(01777));
        m_runtime = m_temp.path() / "run";
        fs::create_directory(m_runtime);
        fs::permissions(m_runtime, fs::perms(0700));
        m_own = m_temp.path() / ("tessarine-" + std::to_string(::geteuid()));
    }

    TempFolder m_temp;
    fs::path m_runtime, m_own;
};

TEST_F(SocketFolder, TheSessionsRuntimeFolderWhenItIsThisUsersAlone) {
    EXPECT_EQ(platform::socketFolder(longestPath, lookupIn({{"XDG_RUNTIME_DIR", m_runtime},
                                                            {"TMPDIR", m_temp.path()}})),
              m_runtime.string());
    EXPECT_FALSE(fs::exists(m_own)) << "a folder of our own was made all the same";
}

TEST_F(SocketFolder, ElseAFolderOfOurOwnClosedToOthers) {
    const fs::path open = m_temp.path() / "open";
    fs::create_directory(open);
    fs::permissions(open, fs::perms(0755));
    const fs::path link = m_temp.path() / "link";
    fs::create_directory_symlink(m_runtime, link);
    const fs::path file = m_temp.path() / "file";
    std::ofstream(file) << "x";
    const std::string tooLong = "/" + std::string(longestPath, 'r');
    // Runtime folders that do not count: unset, empty, relative, open to others, a link, a file,
    // missing, too long for a socket path.
    for (const std::optional<std::string>& runtime :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("run"), std::optional<std::string>(open.string()),
          std::optional<std::string>(link.string()), std::optional<std::string>(file.string()),
          std::optional<std::string>((m_temp.path() / "missing").string()),
          std::optional<std::string>(tooLong)}) {
        SCOPED_TRACE(runtime.value_or("(unset)"));
        std::map<std::string, std::string> values{{"TMPDIR", m_temp.path().string() + "/"}};
        if (runtime)
            values["XDG_RUNTIME_DIR"] = *runtime;
        EXPECT_EQ(platform::socketFolder(longestPath, lookupIn(values)), m_own.string());
        EXPECT_EQ(modeOf(m_own), 0700u);
    }
    // One of our own that was opened to others is closed again.
    fs::permissions(m_own, fs::perms(0777));
    EXPECT_EQ(platform::socketFolder(longestPath, lookupIn({{"TMPDIR", m_temp.path()}})),
              m_own.string());
    EXPECT_EQ(modeOf(m_own), 0700u);
}

TEST_F(SocketFolder, ATemporaryFolderOthersCouldSwapThingsInIsNotUsed) {
    // Writable by everyone without the sticky bit: another user could rename our folder away.
    const fs::path unsafe = m_temp.path() / "unsafe";
    fs::create_directory(unsafe);
    fs::permissions(unsafe, fs::perms(0777));
    const std::string tmpOwn = "/tmp/tessarine-" + std::to_string(::geteuid());
    EXPECT_EQ(platform::socketFolder(longestPath, lookupIn({{"TMPDIR", unsafe}})), tmpOwn);
    EXPECT_FALSE(fs::exists(unsafe / m_own.filename()));
    // Too long for a socket path: /tmp too.
    const fs::path deep = m_temp.path() / std::string(60, 'd');
    fs::create_directory(deep);
    EXPECT_EQ(platform::socketFolder(longestPath, lookupIn({{"TMPDIR", deep}})), tmpOwn);
}

TEST_F(SocketFolder, WhatStandsInItsPlaceIsRefusedWithTheCause) {
    const auto env = lookupIn({{"TMPDIR", m_temp.path()}});
    std::ofstream(m_own) << "x";
    EXPECT_EQ(failureOf(env), "The folder \"" + m_own.string() +
                                  "\" cannot hold this app's socket: something that is not a "
                                  "folder stands in its place.");
    fs::remove(m_own);
    fs::create_directory_symlink(m_runtime, m_own);
    EXPECT_EQ(failureOf(env), "The folder \"" + m_own.string() +
                                  "\" cannot hold this app's socket: it is a link, which another "
                                  "user may have placed there.");
}

// Another real user was first: the folder it made, or a link it placed, is never used.
TEST_F(SocketFolder, AnotherUsersFolderOrLinkIsRefused) {
    std::string whyNot;
    const std::optional<OtherUser> other = otherUser(whyNot);
    if (!other)
        GTEST_SKIP() << whyNot;
    const auto env = lookupIn({{"TMPDIR", m_temp.path()}});

    ASSERT_EQ(runAsOtherUser(*other, {"mkdir", "-m", "0777", m_own.string()}), 0);
    EXPECT_EQ(failureOf(env), "The folder \"" + m_own.string() +
                                  "\" cannot hold this app's socket: it belongs to another user "
                                  "(user id " +
                                  std::to_string(other->uid) + ").");
    ASSERT_EQ(runAsOtherUser(*other, {"rmdir", m_own.string()}), 0);

    const fs::path theirs = m_temp.path() / "theirs";
    ASSERT_EQ(runAsOtherUser(*other, {"mkdir", "-m", "0700", theirs.string()}), 0);
    ASSERT_EQ(runAsOtherUser(*other, {"ln", "-s", theirs.string(), m_own.string()}), 0);
    EXPECT_EQ(failureOf(env), "The folder \"" + m_own.string() +
                                  "\" cannot hold this app's socket: it is a link, which another "
                                  "user may have placed there.");

    // Nor is a runtime folder of theirs: our own folder cannot be had here, so that is refused.
    EXPECT_EQ(failureOf(lookupIn({{"XDG_RUNTIME_DIR", theirs}, {"TMPDIR", m_temp.path()}})),
              failureOf(env));
}

} // namespace
