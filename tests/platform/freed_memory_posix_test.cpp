// Memory the process has freed goes back to the system when asked: freed blocks in the middle of
// the heap, which the allocator keeps resident on its own, leave the process's resident memory.
#include "platform/freed_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The process's anonymous resident memory, in KiB, as /proc reports it.
long anonymousKiB() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string key;
    long kib = 0;
    while (rollup >> key) {
        if (key == "Anonymous:") {
            rollup >> kib;
            return kib;
        }
        rollup.ignore(1 << 20, '\n');
    }
    return -1;
}

TEST(FreedMemory, FreedBlocksInTheMiddleOfTheHeapLeaveTheResidentMemory) {
    // 32 MiB in blocks the allocator takes from its heap (below the size it maps on its own); all
    // but the last are freed, which stays above them, so that they leave a hole the allocator does
    // not give back by itself.
    constexpr std::size_t block = 64 * 1024;
    constexpr int blocks = 512;
    std::vector<char*> held;
    for (int i = 0; i < blocks; ++i) {
        auto* bytes = static_cast<char*>(std::malloc(block));
        ASSERT_NE(bytes, nullptr);
        std::memset(bytes, i & 0xFF, block);
        held.push_back(bytes);
    }
    // Read back, so that no block goes unused.
    long sum = 0;
    for (char* bytes : held)
        sum += static_cast<unsigned char>(bytes[block / 2]);
    EXPECT_EQ(sum, 2 * (255 * 256 / 2));
    char* last = held.back();
    held.pop_back();
    for (char* bytes : held)
        std::free(bytes);

    const long freed = anonymousKiB();
    ASSERT_GT(freed, 0);
    platform::giveBackFreedMemory();
    const long givenBack = freed - anonymousKiB();
    std::free(last);
    // Most of the 32 MiB: the blocks' edges and the allocator's own bookkeeping stay.
    EXPECT_GT(givenBack, 24 * 1024) << "KiB given back";
}

} // namespace
