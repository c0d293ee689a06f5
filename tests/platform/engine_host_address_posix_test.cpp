// Where the engine host listens on Linux, in real folders given through the environment.
#include "platform/engine_host_address.h"
#include "support/environment_table.h"

#include "support/error_of.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

const std::string build = "0123456789abcdef0123456789abcdef";

class EngineHostAddress : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(m_temp.path(), fs::perms(01777));
        m_tmp = m_temp.path() / "t";
        fs::create_directory(m_tmp);
        fs::permissions(m_tmp, fs::perms(0700));
    }

    // A runtime folder of this user's, closed to others, whose path is `length` bytes long.
    std::string runtimeOfLength(std::size_t length) {
        std::string path = (m_temp.path() / "r").string();
        path += std::string(length - path.size(), 'r');
        fs::create_directory(path);
        fs::permissions(path, fs::perms(0700));
        return path;
    }

    TempFolder m_temp;
    fs::path m_tmp;
};

TEST_F(EngineHostAddress, IsTheBuildsNameInTheUsersSocketFolderWithinAHundredBytes) {
    const std::string name = "/tessarine-engine-" + build;
    // The longest runtime folder that leaves room for the name, and one byte longer.
    const std::string fits = runtimeOfLength(100 - name.size());
    EXPECT_EQ(platform::engineHostAddress(build, lookupIn({{"XDG_RUNTIME_DIR", fits}})),
              fits + name);
    EXPECT_EQ((fits + name).size(), 100u);

    const std::string tooLong = runtimeOfLength(101 - name.size());
    const auto elsewhere = platform::engineHostAddress(
        build, lookupIn({{"XDG_RUNTIME_DIR", tooLong}, {"TMPDIR", m_tmp.string()}}));
    const std::string own = (m_tmp / ("tessarine-" + std::to_string(::geteuid()))).string();
    EXPECT_EQ(elsewhere, own + name);
    EXPECT_TRUE(fs::is_directory(own));

    // Another build, another socket.
    EXPECT_EQ(platform::engineHostAddress("ff", lookupIn({{"XDG_RUNTIME_DIR", fits}})),
              fits + "/tessarine-engine-ff");
}

TEST_F(EngineHostAddress, RefusesABuildThatIsNotHexAndFolderTrouble) {
    const std::string runtime = runtimeOfLength(40);
    for (const std::string& bad : std::vector<std::string>{
             "", "../../x", "ab/cd", "ABCDEF", "ab cd", "abc\n", std::string(90, 'a')}) {
        EXPECT_THAT(errorOf([&] {
                        platform::engineHostAddress(bad, lookupIn({{"XDG_RUNTIME_DIR", runtime}}));
                    }),
                    HasSubstr("build identity"))
            << bad;
    }
    // The socket folder's own refusal comes through: our folder's name taken by a link.
    const std::string own = (m_tmp / ("tessarine-" + std::to_string(::geteuid()))).string();
    fs::create_directory_symlink(m_temp.path(), own);
    EXPECT_THAT(errorOf([&] {
                    platform::engineHostAddress(build, lookupIn({{"TMPDIR", m_tmp.string()}}));
                }),
                HasSubstr("link"));
}

} // namespace
