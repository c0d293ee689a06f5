#pragma once

#include <thread>

// The application's own connection to the session bus, begun on another core as soon as the
// application object exists. Qt's accessibility asks for that connection at the first accessible
// widget and waits there until it is made; begun early, a screen is built meanwhile instead (and
// where no session bus runs, the attempt to launch one, which fails, is no longer waited for).
namespace sessionbus {

// Returns the thread making the connection (joined when it goes), or no thread where the system
// has no session bus.
std::jthread connectEarly();

} // namespace sessionbus
