/*
 * Gives the default launcher, which hands an address to the desktop's handler and reports whether
 * it succeeded.
 */
#include "toolkit/browser_launcher.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

QCoro::Task<bool> openWithSystem(const QString& address) {
    co_return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

} // namespace

BrowserLauncher systemBrowserLauncher() {
    return &openWithSystem;
}
