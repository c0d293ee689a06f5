#pragma once

#include "toolkit/screen.h"
#include "toolkit/theme.h"

#include <QMainWindow>

#include <memory>

// The shell of one window: its one home screen for the life of that window, the builder's or a site
// app's (an engine host holds one shell per app, side by side), with the theme it is given, which
// applies to the whole application. Text runs left to right by default (locale en_US); a screen
// that needs right to left sets it for itself.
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
