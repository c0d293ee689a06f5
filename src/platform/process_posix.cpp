/*
 * Runs a program by looking for an executable regular file first in a given folder, then along
 * PATH, starting it with posix_spawn under a reset signal state, and blocking in waitpid until it
 * ends. runProcess checks the name and the arguments before any search, so a name with a slash or
 * a NUL never reaches it. findProgram supplies the path and SpawnAttributes the signal settings.
 * The child's exit or signal status is then turned into one int.
 */
#include "platform/process.h"

#include "core/error.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

// The current environment, handed to the child unchanged.
extern char** environ;

namespace platform {

namespace {

bool isExecutableFile(const std::string& path) {
    // stat follows links, so a link to an executable file counts; access checks X_OK for the real
    // user.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The program's own folder first, then each PATH entry in order. Empty PATH entries (which the
// shell reads as the current folder) are skipped: a program must never be picked up from
// wherever the process happens to be.
std::optional<std::string> findProgram(const std::string& program,
                                       const std::string& programFolder) {
    if (!programFolder.empty()) {
        std::string candidate = programFolder;
        if (candidate.back() != '/')
            candidate += '/';
        candidate += program;
        if (isExecutableFile(candidate))
            return candidate;
    }
    const char* pathVariable = std::getenv("PATH");
    // With PATH unset, a fixed list of the usual system folders is searched.
    const std::string searchPath = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // `<=` lets a PATH ending in ':' reach its empty last entry, which is then skipped; e.g.
    // "/bin:" visits "/bin" and then "".
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos)
            end = searchPath.size();
        std::string folder = searchPath.substr(start, end - start);
        if (!folder.empty()) {
            if (folder.back() != '/')
                folder += '/';
            if (isExecutableFile(folder + program))
                return folder + program;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Spawn attributes that give the child a clean signal state: nothing blocked, and SIGPIPE back at
// its default even when this process ignores it (ignored signals survive exec).
class SpawnAttributes final {
public:
    SpawnAttributes() {
        if (posix_spawnattr_init(&m_attributes) != 0)
            throw Error("Cannot prepare the start of a child process.");
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        // Without these flags posix_spawn ignores the mask and the default set given above.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

} // namespace

int runProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& programFolder) {
    if (program.empty())
        throw Error("Cannot start a program without a name.");
    // A NUL would end the C string early and a slash would bypass the search, so both are refused.
    if (program.find('/') != std::string::npos || program.find('\0') != std::string::npos)
        throw Error("Cannot start the program " + quoted(program) +
                    ": a program is named without a folder.");
    for (const std::string& argument : arguments)
        if (argument.find('\0') != std::string::npos)
            throw Error("An argument for the program " + quoted(program) +
                        " holds a null character and cannot be passed to it.");

    const std::optional<std::string> path = findProgram(program, programFolder);
    if (!path)
        throw Error("Cannot find the program " + quoted(program) + " in " + quoted(programFolder) +
                    " or on the PATH.");

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    // argv[0] is the bare name, not the found path; the vector borrows the strings' buffers, which
    // outlive the spawn.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnAttributes attributes;
    pid_t child = 0;
    // posix_spawn reports its failure as a returned error number, not through errno.
    const int spawnError =
        posix_spawn(&child, path->c_str(), nullptr, attributes.get(), argv.data(), environ);
    if (spawnError != 0)
        throw Error("Cannot start the program " + quoted(program) + " (" + *path +
                    "): " + std::generic_category().message(spawnError) + ".");

    int status = 0;
    // A signal arriving during the wait interrupts it with EINTR; the wait is then simply
    // repeated.
    while (::waitpid(child, &status, 0) == -1) {
        const int waitError = errno;
        if (waitError != EINTR)
            throw Error(
                "Lost track of the program " + quoted(program) +
                " while waiting for its end: " + std::generic_category().message(waitError) + ".");
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace platform
