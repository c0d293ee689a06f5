#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

// Opens an address outside the program, with the system's program for it (the default browser for
// a web address). Completes with true when that succeeded.
using BrowserLauncher = std::function<QCoro::Task<bool>(const QString& address)>;

BrowserLauncher systemBrowserLauncher();
