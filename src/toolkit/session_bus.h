#pragma once

// Whether the desktop session has a D-Bus session bus to ask. The D-Bus library, finding no
// address, falls back to starting a bus of its own (through the X server), which costs a start
// its time and leaves a daemon behind: nothing of the program asks the bus when it is not there.
namespace sessionbus {

// DBUS_SESSION_BUS_ADDRESS is set, or the runtime folder holds the session's bus socket, the two
// places the library looks before that fall-back. Never on Windows, which has no session bus.
bool isThere();

} // namespace sessionbus
