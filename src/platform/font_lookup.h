#pragma once

#include <thread>

namespace platform {

// Begins reading the system's font configuration and its caches on another core and returns the
// thread doing it (joined when it goes). On Linux that reading is a good part of a window's
// first frame, and nothing waits for it until the first text is measured; begun at the top of
// main, it is done by then. Where the system needs no such reading, no thread is started.
std::jthread startFontLookup();

} // namespace platform
