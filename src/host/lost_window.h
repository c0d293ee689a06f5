#pragma once

#include <functional>

class QWidget;

// An app's window that someone else destroys (on X11 another client may destroy any window:
// XDestroyWindow, as a tool or a broken window manager does) leaves Qt holding a window that no
// longer shows; without being told, the app would go on with nothing on the screen and answer
// its next start by raising what is not there. (When the display itself goes, Qt ends the
// process.)
namespace lostwindow {

// Calls `lost`, once and from the event loop, when the native window of the top-level `window` is
// destroyed by anyone but Qt itself. The watch ends with the window.
void watch(QWidget& window, std::function<void()> lost);

} // namespace lostwindow
