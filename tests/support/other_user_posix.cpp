#include "support/other_user.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* userName = "tessarine-other";

int run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<OtherUser> lookUp() {
    const passwd* entry = ::getpwnam(userName);
    if (!entry)
        return std::nullopt;
    return OtherUser{entry->pw_uid, entry->pw_gid};
}

} // namespace

std::optional<OtherUser> otherUser(std::string& whyNot) {
    if (::geteuid() != 0) {
        whyNot = "a second real user can be made and used only by root";
        return std::nullopt;
    }
    if (auto user = lookUp())
        return user;
    // Another test program may make it at the same moment: whoever wins, the user is there.
    run({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", userName});
    if (auto user = lookUp())
        return user;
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
