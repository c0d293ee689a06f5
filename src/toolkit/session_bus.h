#pragma once

#include <thread>

// The desktop session's D-Bus session bus. The D-Bus library, finding no address, falls back to
// starting a bus of its own (through the X server), which costs a start its time and leaves a
// daemon behind: nothing of the program asks the bus when it is not there.
namespace sessionbus {

// DBUS_SESSION_BUS_ADDRESS is set, or the runtime folder holds the session's bus socket, the two
// places the library looks before that fall-back. Never on Windows, which has no session bus.
bool isThere();

// The application's own connection to the session bus, begun on another core as soon as the
// application object exists. Qt's accessibility asks for that connection at the first accessible
// widget and waits there until it is made; begun early, a screen is built meanwhile instead (and
// where no session bus runs, the attempt to launch one, which fails, is no longer waited for).
// Returns the thread making the connection (joined when it goes); no thread on Windows, which has
// no session bus.
std::jthread connectEarly();

} // namespace sessionbus
