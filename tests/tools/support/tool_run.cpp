/*
 * Starts a program as a child process with exactly the given environment, waits for its end and
 * returns its exit code and its stderr text; builtTool joins a file name to the built program
 * folder.
 */
#include "tools/support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

ToolResult runTool(const std::string& program, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment) {
    // argv[0] is the program path; these pointers point into argStrings and envStrings, which must
    // outlive the spawn.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : environment)
        envStrings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Stderr goes to an unlinked temporary file, not a pipe, so a child that writes a lot never
    // blocks on a pipe nobody reads.
    char errorTemplate[] = "/tmp/tool-stderr-XXXXXX";
    const int errorFd = mkstemp(errorTemplate);
    unlink(errorTemplate);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    pid_t child = 0;
    ToolResult result;
    // posix_spawn does no PATH search, so program must be a path.
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal gives -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The child's writes moved the shared file offset, so it is rewound before reading.
        lseek(errorFd, 0, SEEK_SET);
        char buffer[4096];
        ssize_t n;
        while ((n = read(errorFd, buffer, sizeof buffer)) > 0)
            result.standardError.append(buffer, static_cast<std::size_t>(n));
    } else {
        ADD_FAILURE() << "cannot start " << program;
    }
    close(errorFd);
    return result;
}

std::string builtTool(const std::string& fileName) {
    const std::string path = std::string(TESSARINE_APP_DIR) + "/" + fileName;
    EXPECT_TRUE(std::filesystem::exists(path)) << path << " is not built";
    return path;
}
