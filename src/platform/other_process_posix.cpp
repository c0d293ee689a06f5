#include "platform/other_process.h"

#include <csignal>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

bool endProcess(std::int64_t processId) {
    // 0 and negative ids name process groups, never one process.
    if (processId <= 0)
        return false;
    return ::kill(static_cast<pid_t>(processId), SIGKILL) == 0;
}

std::optional<std::uint64_t> residentMemory(std::int64_t processId) {
    if (processId <= 0)
        return std::nullopt;
    // statm: total program size, then the resident set, both in pages.
    std::ifstream statm("/proc/" + std::to_string(processId) + "/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(statm >> size >> resident))
        return std::nullopt;
    const long page = ::sysconf(_SC_PAGESIZE);
    return resident * static_cast<std::uint64_t>(page > 0 ? page : 4096);
}

} // namespace platform
