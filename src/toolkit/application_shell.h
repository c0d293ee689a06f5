#pragma once

#include "toolkit/screen.h"
#include "toolkit/theme.h"

#include <QMainWindow>

#include <memory>

// The shell of one window: it holds that window's one home screen, the builder's or a site app's,
// from run() until the shell goes, and the screen's widgets go with it (an engine host holds one
// shell per app, side by side). run() applies the theme it is given to the whole application, sets
// the default locale to en_US and gives Qt's own dialogs the system language's direction; a screen
// sets its own direction for itself.
class ApplicationShell final {
public:
    ApplicationShell(QMainWindow& window, std::unique_ptr<Screen> home, Theme theme);
    ~ApplicationShell();
    ApplicationShell(const ApplicationShell&) = delete;
    ApplicationShell& operator=(const ApplicationShell&) = delete;

    // Makes the home screen's state, prepares it once and composes its first frame.
    void run();

private:
    QMainWindow& m_window;
    std::unique_ptr<Screen> m_home;
    std::unique_ptr<ScreenState> m_state;
    Theme m_theme;
};
