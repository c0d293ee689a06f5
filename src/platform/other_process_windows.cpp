/*
 * Ends or measures another process through a handle opened with only the one right each action
 * needs, and closed again before answering; non-positive ids and ids too large for a DWORD fail
 * just as a refused open does.
 */
#include "platform/other_process.h"

#include <windows.h>

#include <psapi.h>

namespace platform {

namespace {

HANDLE openProcess(std::int64_t processId, DWORD access) {
    if (processId <= 0 || processId > MAXDWORD)
        return nullptr;
    return ::OpenProcess(access, FALSE, static_cast<DWORD>(processId));
}

} // namespace

bool endProcess(std::int64_t processId) {
    HANDLE process = openProcess(processId, PROCESS_TERMINATE);
    if (!process)
        return false;
    // Exit code 1 is what the ended process reports to anyone who waits on it.
    const bool ended = ::TerminateProcess(process, 1) != 0;
    ::CloseHandle(process);
    return ended;
}

std::optional<std::uint64_t> residentMemory(std::int64_t processId) {
    HANDLE process = openProcess(processId, PROCESS_QUERY_LIMITED_INFORMATION);
    if (!process)
        return std::nullopt;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const bool known = ::K32GetProcessMemoryInfo(process, &counters, sizeof counters) != 0;
    ::CloseHandle(process);
    if (!known)
        return std::nullopt;
    return static_cast<std::uint64_t>(counters.WorkingSetSize);
}

} // namespace platform
