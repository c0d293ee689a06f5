#pragma once

// The clock of the start-up trace (startup_trace.h), one implementation per system.
namespace platform::startuptrace {

// Milliseconds from the process's start, as the system recorded it, to now.
double millisecondsSinceProcessStart();

} // namespace platform::startuptrace
