#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

// Each app's windows carry the app's own identity to the desktop, also when one process holds
// several apps: its name as the window class on X11 (WM_CLASS, equal to its launcher's
// StartupWMClass), as the app id on Wayland (its desktop entry's name), for its main window and
// every window opened from it (pop-ups, dialogs). Qt gives every window of a process the same
// class, formed once; each window is given its app's again each time Qt makes its native window.
namespace windowidentity {

// `appWindow` and every window opened from it belong to the app `name`. `startupId` is the
// launcher's start-up id for this window when another process was started for it (X11: the
// window names it, and the launch feedback ends once it shows); empty for none.
void give(QWidget& appWindow, const QString& name, const QByteArray& startupId = {});

// `window` answers the launch `startupId` (X11: it names the launch, and the launch's feedback
// ends once it shows); nothing for an empty id.
void answerLaunch(QWidget& window, const QByteArray& startupId);

// The start-up id this process's own launcher gave it (X11's DESKTOP_STARTUP_ID), taken out of the
// environment: the toolkit would otherwise end the launch itself when its first window of any
// kind shows, naming no window and with the id unquoted, and pass the id on to the programs the
// process starts. For the window that answers it; call before the toolkit starts. Empty for none.
QByteArray takeLaunchStartupId();

// The app name the window `widget` is in belongs to; empty when none was given.
QString of(const QWidget* widget);

} // namespace windowidentity
