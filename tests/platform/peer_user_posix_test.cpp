// The user at the other end of real local sockets: one of our own, and one of a real other user.
#include "platform/peer_user.h"

#include "support/other_user.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// A listening AF_UNIX socket at `path` that anyone may connect to.
int listenAt(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0)
        ADD_FAILURE() << "cannot listen at " << path << ": " << std::strerror(errno);
    return fd;
}

TEST(PeerUser, BothEndsOfOurOwnConnectionsAreThisUser) {
    Descriptor pair[2];
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    pair[0].fd = fds[0];
    pair[1].fd = fds[1];
    EXPECT_TRUE(platform::peerIsThisUser(pair[0].fd, false));
    EXPECT_TRUE(platform::peerIsThisUser(pair[1].fd, true));

    TempFolder folder;
    const std::string path = folder.file("s");
    Descriptor server{listenAt(path)};
    Descriptor client{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Descriptor accepted{::accept4(server.fd, nullptr, nullptr, SOCK_CLOEXEC)};
    ASSERT_GE(accepted.fd, 0);
    EXPECT_TRUE(platform::peerIsThisUser(client.fd, true));
    EXPECT_TRUE(platform::peerIsThisUser(accepted.fd, false));
}

TEST(PeerUser, WhatIsNoConnectedSocketAnswersFalse) {
    TempFolder folder;
    Descriptor listening{listenAt(folder.file("s"))};
    Descriptor unconnected{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    Descriptor pipeEnds[2];
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pipeEnds[0].fd = fds[0];
    pipeEnds[1].fd = fds[1];
    EXPECT_FALSE(platform::peerIsThisUser(unconnected.fd, false));
    EXPECT_FALSE(platform::peerIsThisUser(pipeEnds[0].fd, false));
    EXPECT_FALSE(platform::peerIsThisUser(-1, true));
    EXPECT_FALSE(platform::peerIsThisUser(std::intptr_t(1) << 40, true));
    // A descriptor number that is not open.
    const int closed = ::dup(pipeEnds[1].fd);
    ::close(closed);
    EXPECT_FALSE(platform::peerIsThisUser(closed, false));
}

// A process of another user connects to our listener, and we connect to its: neither is us.
TEST(PeerUser, AnotherUsersProcessIsNotThisUser) {
    std::string whyNot;
    const std::optional<OtherUser> other = otherUser(whyNot);
    if (!other)
        GTEST_SKIP() << whyNot;

    TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string ours = folder.file("ours");
    Descriptor server{listenAt(ours)};
    ASSERT_EQ(::chmod(ours.c_str(), 0777), 0);

    // The other user's process: connects to our socket, and listens on one of its own that it
    // accepts one connection on, holding both until its input ends.
    const fs::path theirFolder = folder.path() / "theirs";
    fs::create_directory(theirFolder);
    ASSERT_EQ(::chown(theirFolder.c_str(), other->uid, other->gid), 0);
    const std::string theirs = (theirFolder / "s").string();
    const std::string script =
        "import socket,sys,os\n"
        "c=socket.socket(socket.AF_UNIX); c.connect(sys.argv[1])\n"
        "s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[2]); os.chmod(sys.argv[2],0o777)\n"
        "s.listen(1); print('ready',flush=True); a,_=s.accept(); sys.stdin.read()\n";
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe2(toChild, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(fromChild, O_CLOEXEC), 0);
    const std::vector<std::string> line =
        asOtherUser(*other, {"/usr/bin/python3", "-c", script, ours, theirs});
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Ended however the test ends, so that a failure leaves no process of it waiting.
    struct Child {
        pid_t pid;
        int status = -1;
        void wait() {
            if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
                pid = 0;
        }
        ~Child() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                wait();
            }
        }
    } child{pid};
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        std::vector<char*> argv;
        for (const std::string& part : line)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    Descriptor toChildEnd{toChild[1]};
    Descriptor fromChildEnd{fromChild[0]};

    // Its line may come in more than one piece (an unbuffered Python writes the end of the line
    // by itself).
    std::string ready;
    char piece[6];
    ssize_t got = 0;
    while (ready.size() < 6 && (got = ::read(fromChildEnd.fd, piece, 6 - ready.size())) > 0)
        ready.append(piece, size_t(got));
    ASSERT_EQ(ready, "ready\n") << "the other user's process did not start";
    Descriptor accepted{::accept4(server.fd, nullptr, nullptr, SOCK_CLOEXEC)};
    ASSERT_GE(accepted.fd, 0);
    EXPECT_FALSE(platform::peerIsThisUser(accepted.fd, false));

    Descriptor client{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    theirs.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(platform::peerIsThisUser(client.fd, true));

    ::close(toChildEnd.fd);
    toChildEnd.fd = -1;
    child.wait();
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status;
}

} // namespace
