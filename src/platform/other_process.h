#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Another process of the user's, known by its id (a web engine's page process).

// Ends it at once, as a task manager does, without letting it run any code of its own (Linux:
// SIGKILL; Windows: TerminateProcess). False when the system refuses: no such process, or not
// the user's.
bool endProcess(std::int64_t processId);

// The memory it holds now in the computer's memory (Linux: resident set; Windows: working set),
// in bytes; none when the system does not say.
std::optional<std::uint64_t> residentMemory(std::int64_t processId);

} // namespace platform
