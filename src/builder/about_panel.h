#pragma once

#include "toolkit/browser_launcher.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

// Opens the about popup 50 logical pixels below the top edge of `anchor`, kept inside the window,
// in the light or dark appearance. Its first button takes the focus for `reason` (a click's shows
// no focus ring). `visitSite` runs when its visit-site button is pressed.
void showAboutPopup(QWidget* anchor, bool isDark, Qt::FocusReason reason,
                    std::function<void()> visitSite);

// The visit-site action: opens the maker's web site; when the launcher answers anything but true,
// appends the failure line to the log through updateLog.
QCoro::Task<> visitMakerSite(BrowserLauncher openUrl,
                             std::function<void(const QString& message)> updateLog);
