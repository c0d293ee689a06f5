// A process naming itself as a system monitor shows it: a real child of the test renames itself
// and the test reads its name and command line from /proc, as monitors do.
#include "platform/process_name.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Seen {
    std::string name;        // /proc/<pid>/comm without its line end
    std::string commandLine; // /proc/<pid>/cmdline as it is
};

// A child that names itself `name`, tells the parent, and waits to be ended.
Seen childNamed(const std::string& name) {
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        platform::nameThisProcess(name);
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    const std::string proc = "/proc/" + std::to_string(child);
    Seen seen{fileText(proc + "/comm"), fileText(proc + "/cmdline")};
    if (!seen.name.empty() && seen.name.back() == '\n')
        seen.name.pop_back();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return seen;
}

TEST(ProcessName, TheMonitorShowsTheNameAloneCutWhereTheSystemKeepsLess) {
    // The child's arguments have the room of the test's own.
    const std::size_t room = fileText("/proc/self/cmdline").size();
    ASSERT_GT(room, 20u);
    // Two bytes a letter.
    const std::string arabic =
        "\u0627\u0644\u0628\u0631\u064A\u062F\u0627\u0644\u0633\u0631\u064A\u0639";
    const std::string tooLong(room + 100, 'x');
    const struct {
        std::string name, thread, shown;
    } cases[] = {
        {"Tessarine", "Tessarine", "Tessarine"},
        // The thread's name keeps 15 bytes, the command line all it has room for.
        {"tessarine-engine-host", "tessarine-engin", "tessarine-engine-host"},
        // Cut before the letter that would not fit whole.
        {arabic, arabic.substr(0, 14), arabic},
        {tooLong, tooLong.substr(0, 15), tooLong.substr(0, room - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        const Seen seen = childNamed(c.name);
        EXPECT_EQ(seen.name, c.thread);
        EXPECT_EQ(seen.commandLine, c.shown + '\0');
    }
}

} // namespace
