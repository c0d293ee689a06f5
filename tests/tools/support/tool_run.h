#pragma once

// Running the built stand-ins as real processes, with an environment of the test's choosing.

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
