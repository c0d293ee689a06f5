#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A real second user of this machine, for tests of what another local user can do to this one's
// files and sockets (POSIX only). Made when missing, which needs root: tests that use it skip when
// not run as root.
struct OtherUser {
    uid_t uid;
    gid_t gid;
};

// The user "tessarine-other" (a system account without a home or a login shell), made with
// useradd when missing; nothing, with the reason in `whyNot`, when that cannot be.
std::optional<OtherUser> otherUser(std::string& whyNot);

// The argument list that runs `command` as that user with no supplementary groups (setpriv), to
// put in front of a command line or give to a process starter.
std::vector<std::string> asOtherUser(const OtherUser& user,
                                     const std::vector<std::string>& command);

// Runs the command as that user and waits for it; its exit status (-1 when it could not run).
int runAsOtherUser(const OtherUser& user, const std::vector<std::string>& command);
