#pragma once

#include <string_view>

// A trace of where a start spends its time, for measuring it. With TESSARINE_STARTUP_TRACE set
// to 1 each step of a start prints one line on stderr: the milliseconds since the process started
// and the step's name ("startup    84.2 ms  profile lock"). Off by default: without the variable
// nothing is printed and a step costs one look at a flag.
//
// The process's start is the system's record of it, so the program and each module it loads
// (every one with a copy of this code) count from the same moment. Linux keeps that moment to
// its clock's tick (10 ms): the lines' differences are exact, their distance from the start is
// known to the tick.
namespace platform::startuptrace {

// Whether this process traces its start.
bool isOn();

// Prints the step's line when the trace is on.
void mark(std::string_view step);

} // namespace platform::startuptrace
