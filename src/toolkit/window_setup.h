#pragma once

#include "toolkit/window_manager.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The window set-up sequence: waits for the native window, sets the title-bar style, leaves full
// screen / maximised / minimised, fits the window into its display's visible area when it is
// larger and centres it there, keeps its taskbar button, sets the title,
// then starts the show callback without waiting for it. Each request is awaited before the next;
// a failing request ends the chain (the failure propagates to whoever started it).
QCoro::Task<> runWindowSetUp(WindowManager& windowManager, WindowOptions options,
                             std::function<QCoro::Task<>()> showCallback);

// The show callback: shows the window, focuses it, and gives it the icon of the first of
// `iconPaths` whose file is there (no icon request when none is). `fileExists` tells whether a
// file is there; by default, whether a file of the system stands at that path.
QCoro::Task<> showWindow(WindowManager& windowManager, QStringList iconPaths = {},
                         std::function<bool(const QString&)> fileExists = {});

// Gives the window the icon of the first of `iconPaths` whose file is there, once `widget` has
// drawn its first frame (see afterFirstPaint): reading an icon (the image plug-in, every size of
// an .ico) is nothing that frame needs. `fileExists` as for showWindow.
void setIconAfterFirstPaint(QWidget& widget, WindowManager& windowManager, QStringList iconPaths,
                            std::function<bool(const QString&)> fileExists = {});
