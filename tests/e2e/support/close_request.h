#pragma once

// The window system's close request, as a window manager sends it when the user clicks a
// window's close button.

#include <QString>

// Sends WM_DELETE_WINDOW to the X window `windowId` (as xdotool gives it). False when the display
// cannot be reached or the server refused the message.
bool requestClose(const QString& windowId);
