// The engine host's pipe name on Windows: this user's SID and session, and the build.
#include "platform/engine_host_address.h"

#include "platform/wide_text_windows.h"
#include "support/error_of.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <regex>
#include <vector>

using ::testing::HasSubstr;

namespace {

// The name is taken apart by a regex: the first group is a SID starting S-1- and the second a
// decimal session number, and each is then checked against what Windows reports for this process.
TEST(WindowsEngineHostAddress, NamesThisUsersSidAndSessionAndTheBuild) {
    const std::string build = "0123456789abcdef0123456789abcdef";
    const std::string name = platform::engineHostAddress(build);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(name, parts,
                                 std::regex("tessarine-engine-(S-1-[0-9-]+)-([0-9]+)-" + build)))
        << name;

    // The SID is the one of this process's token.
    PSID named = nullptr;
    // ConvertStringSidToSidW allocates the SID that LocalFree releases once it has been compared.
    ASSERT_TRUE(ConvertStringSidToSidW(platform::windows::toWide(parts[1]).c_str(), &named));
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    // With no buffer, this first call only reports the size TokenUser needs, so its failure is
    // expected and not checked.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::uint8_t> user(size);
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), size, &size));
    CloseHandle(token);
    EXPECT_TRUE(EqualSid(named, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid));
    LocalFree(named);
    DWORD session = 0;
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    EXPECT_EQ(parts[2], std::to_string(session));

    const std::string other = platform::engineHostAddress("ff");
    EXPECT_NE(other, name);
    // With build "ff", all but the last two characters match the first name up to its build, so
    // the build is the only part that differs.
    EXPECT_EQ(other.substr(0, other.size() - 2), name.substr(0, name.size() - build.size()));
}

TEST(WindowsEngineHostAddress, RefusesABuildThatIsNotHex) {
    for (const std::string& bad :
         std::vector<std::string>{"", "..\\x", "ab\\cd", "ABCDEF", "ab cd", "ab/cd"})
        EXPECT_THAT(errorOf([&] { platform::engineHostAddress(bad); }), HasSubstr("build identity"))
            << bad;
}

} // namespace
