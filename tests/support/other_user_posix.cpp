/*
 * Finds or makes a second system user, named by userName, so that a test running as root can run
 * commands under another identity. otherUser looks the user up with getpwnam. When the user is
 * missing, it runs useradd through run until the user appears or thirty seconds pass, and on
 * failure it puts the reason in whyNot. asOtherUser puts setpriv in front of a command, which sets
 * the real and effective ids and clears the supplementary groups. runAsOtherUser spawns that line
 * and waits for it.
 */
#include "support/other_user.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* userName = "tessarine-other";

// Spawns command[0], searched on PATH, with this process's environment, and waits for it. Answers
// its exit code, or -1 when it cannot be spawned or does not exit normally. The argv pointers
// borrow the strings of command.
int run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // The wait is retried on EINTR, so that a signal caught meanwhile does not turn a normal exit
    // into -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<OtherUser> lookUp() {
    const passwd* entry = ::getpwnam(userName);
    if (!entry)
        return std::nullopt;
    // Only the ids are kept; asOtherUser needs nothing else.
    return OtherUser{entry->pw_uid, entry->pw_gid};
}

} // namespace

std::optional<OtherUser> otherUser(std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "a second real user can be made and used only by root";
        return std::nullopt;
    }
    // Test programs run side by side may make it at the same moment: useradd then refuses while
    // another one holds the user database, or because the user came meanwhile. Asked again until
    // the user is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each pass looks the user up first, so a user made by another test program counts as success.
    // A useradd that exits non-zero (database busy, user already made) waits 50 ms before the next
    // pass; a successful one goes straight back to the lookup.
    for (;;) {
        if (auto user = lookUp())
            return user;
        if (std::chrono::steady_clock::now() > deadline)
            break;
        const int made = run(
            {"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", userName});
        if (made < 0)
            break; // no useradd to run
        if (made != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    whyNot = std::string("useradd could not make the user ") + userName;
    return std::nullopt;
}

std::vector<std::string> asOtherUser(const OtherUser& user,
                                     const std::vector<std::string>& command) {
    std::vector<std::string> line{"setpriv", "--reuid=" + std::to_string(user.uid),
                                  "--regid=" + std::to_string(user.gid), "--clear-groups", "--"};
    line.insert(line.end(), command.begin(), command.end());
    return line;
}

int runAsOtherUser(const OtherUser& user, const std::vector<std::string>& command) {
    return run(asOtherUser(user, command));
}
