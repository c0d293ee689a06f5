// Ending and measuring another process, as the site page does with its web page's process: a real
// child of the test, holding a known amount of memory.
#include "platform/other_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t held = 64u << 20;

// A child that holds `held` bytes of touched memory, tells the parent through the pipe, and waits.
pid_t startHoldingChild() {
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        // Written through a volatile pointer, one byte a page, so the memory is really taken.
        volatile char* block = new char[held];
        for (std::uint64_t i = 0; i < held; i += 4096)
            block[i] = 1;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return child;
}

TEST(OtherProcess, IsMeasuredThenEndedAtOnce) {
    const pid_t child = startHoldingChild();
    ASSERT_GT(child, 0);
    const std::optional<std::uint64_t> memory = platform::residentMemory(child);
    ASSERT_TRUE(memory.has_value());
    EXPECT_GE(*memory, held);
    EXPECT_LT(*memory, held * 4);

    // Blocked or not, the process ends: it is given no chance to run code of its own.
    ::kill(child, SIGSTOP);
    EXPECT_TRUE(platform::endProcess(child));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    // Gone now, and nothing is measured or ended in its place.
    EXPECT_FALSE(platform::residentMemory(child).has_value());
    EXPECT_FALSE(platform::endProcess(child));
}

TEST(OtherProcess, GroupIdsAreNeverEnded) {
    // kill(0) or kill(-1) would end the caller's whole group, or every process of the user's.
    for (const std::int64_t id : {std::int64_t(0), std::int64_t(-1)}) {
        EXPECT_FALSE(platform::endProcess(id)) << id;
        EXPECT_FALSE(platform::residentMemory(id).has_value()) << id;
    }
}

} // namespace
