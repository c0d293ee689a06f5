#pragma once

// Another X client taking a program's window away: destroying the window itself, as
// XDestroyWindow does, or ending the program's whole connection to the display, as xkill does
// (to the program the same as losing the display).

#include <QString>

// Destroys the X window `windowId` (as xdotool gives it). False when the display cannot be reached
// or the server refused.
bool destroyWindow(const QString& windowId);

// Closes the display connection of the client that made the X window `windowId`. False as above.
bool killClientOf(const QString& windowId);
