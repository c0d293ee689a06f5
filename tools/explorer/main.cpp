// explorer.exe for Linux: opens the folder given as the one argument with xdg-open, found on PATH.
// xdg-open normally hands the folder to the file manager and returns at once; should it stay (some
// desktops run the opener in the foreground), it is left running after a short wait so that the
// installer, which waits for this program, is not held up.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: explorer.exe <folder>\n");
        return 2;
    }
    char program[] = "xdg-open";
    char* const arguments[] = {program, argv[1], nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program, nullptr, nullptr, arguments, environ);
    if (error != 0) {
        if (error == ENOENT)
            std::fprintf(stderr, "explorer.exe: xdg-open was not found on PATH\n");
        else
            std::fprintf(stderr, "explorer.exe: cannot start xdg-open: %s\n", std::strerror(error));
        return 1;
    }
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t ended = waitpid(child, nullptr, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR))
            return 0;
        std::this_thread::sleep_for(2ms);
    }
    return 0;
}
