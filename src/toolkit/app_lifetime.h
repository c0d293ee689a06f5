#pragma once

#include <functional>

class QWidget;

// The lifetime of an app's window, from its start to its end: what closing it ends (the program,
// or one app of several), whether the program or an app is ending, the page dialog loops an app
// must outlive, and a close that asks its pages nothing.

// Closing the program's window ends the program, whatever else is up: a page's script dialog, a
// sign-in pop-up, a parentless file dialog. Qt alone quits only when the last window has closed,
// so a page that opens one dialog after another would keep a closed window's program alive for
// ever. The quit ends every event loop that runs, and loops begun after it return at once.
void quitOnClose(QWidget& window);

// A site app's window, in a process that may hold several apps: closing it ends that app alone.
// `closed` runs from the event loop once the window has closed; from then on the dialogs its pages
// ask for are answered at once. The program's quit (a signal, the session's end) counts as a close
// of every such window.
void endOnClose(QWidget& window, std::function<void()> closed);

// Watches for the program's quit from now on (once per process): from the quit on, before its
// first window closes, closeRequested() and closesWithoutAsking() answer yes for every window.
void watchTheProgramsEnd();

// Whether the program is ending, or (given `within`, any widget of an app) the app window it
// belongs to (its own window or the one it was opened from, and so on up) has been closed: a
// dialog that a page asks for from now on is answered at once instead of being shown.
bool closeRequested(const QWidget* within = nullptr);

// While one lives, a page's dialog loop of the app `within` belongs to runs: such an app is torn
// down only once its loops have returned, never from under one.
class PageDialogLoop final {
public:
    explicit PageDialogLoop(const QWidget* within);
    ~PageDialogLoop();
    PageDialogLoop(const PageDialogLoop&) = delete;
    PageDialogLoop& operator=(const PageDialogLoop&) = delete;

    // How many of them the app window `appWindow` has running now.
    static int runningIn(const QWidget& appWindow);

private:
    QWidget* m_appWindow;
};

// The app window `appWindow` is to close without its pages being asked first (the app is being
// removed): what the program's quit does for every window.
void closeWithoutAsking(QWidget& appWindow);
// Whether the app window `within` belongs to is closing so, or the program is ending.
bool closesWithoutAsking(const QWidget* within);
