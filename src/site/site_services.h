#pragma once

#include "core/install_layout.h"
#include "platform/app_removal.h"
#include "toolkit/browser_launcher.h"

#include <QCoroTask>
#include <QString>

#include <functional>

// Sets the native window's title; completes when it is set, or fails with a description.
using WindowTitleSetter = std::function<QCoro::Task<>(const QString& title)>;

// Removes the app (its plan was agreed to by the user) and ends the program.
using RemoveApp = std::function<void(const removal::Plan& plan)>;

// What the site page reaches outside itself; the real parts by default, a test's own otherwise.
struct SiteServices {
    WindowTitleSetter setWindowTitle; // after each load
    // The folder the running program is in: its title, its assets, its modules.
    layout::ProgramFolder programFolder;
    BrowserLauncher openUrl;
    RemoveApp removeApp = {}; // none: the menu's removal entry is not offered
};
