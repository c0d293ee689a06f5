#include "platform/startup_trace_clock.h"

#include <windows.h>

namespace platform::startuptrace {

namespace {

unsigned long long hundredsOfNanoseconds(const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The process's creation time, in the system time's 100 ns units; zero when it cannot be asked.
unsigned long long processStart() {
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
        return 0;
    return hundredsOfNanoseconds(created);
}

} // namespace

double millisecondsSinceProcessStart() {
    static const unsigned long long start = processStart();
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    return static_cast<double>(hundredsOfNanoseconds(now) - start) / 10000.0;
}

} // namespace platform::startuptrace
