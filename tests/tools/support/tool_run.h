#pragma once

// Running the built stand-ins as real processes, with an environment of the test's choosing, in
// real temporary folders.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ToolResult {
    int exitCode = -1;
    std::string standardError;
};

// Runs `program` with `arguments` and exactly the environment `environment`, waits for its end.
ToolResult runTool(const std::string& program, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment);

// A built stand-in in the program folder (fails the test when it was not built).
std::string builtTool(const std::string& fileName);

// A fresh empty folder, removed with everything in it at the end of the test.
class TemporaryFolder final {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
