#pragma once

#include <string>

// Helpers of the Windows platform tests.
namespace windows_test {

// The folder of the running test program, where the child program is built too.
std::string testProgramFolder();
inline constexpr const char* childProgram = "platform_windows_child.exe";

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// A known folder of the current user (FOLDERID_Profile and the like), UTF-8; fails the test when
// the system cannot tell it.
std::string profileFolder();

// Sets (or, with no value, removes) an environment variable of this process for the life of the
// object, then puts the old value back.
class ScopedEnvironment final {
public:
    ScopedEnvironment(std::string name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    bool m_hadValue = false;
    std::string m_oldValue;
};

} // namespace windows_test
