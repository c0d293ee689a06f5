#include "platform/startup_trace_clock.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace platform::startuptrace {

namespace {

// The process's start in seconds of the boot-time clock: the 22nd field of /proc/self/stat, in
// clock ticks since the system booted. Zero where that cannot be read, so that the trace then
// counts from the system's boot, which its differences survive.
double processStartSeconds() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command's name, in parentheses, may hold spaces and parentheses itself.
    const std::string::size_type nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    // The fields after the name are numbered from 3 (the state); the start is the 22nd.
    for (int number = 3; number < 22; ++number)
        fields >> field;
    unsigned long long ticks = 0;
    if (!(fields >> ticks))
        return 0;
    const long perSecond = sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? static_cast<double>(ticks) / static_cast<double>(perSecond) : 0;
}

} // namespace

double millisecondsSinceProcessStart() {
    static const double start = processStartSeconds();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    return (seconds - start) * 1000.0;
}

} // namespace platform::startuptrace
