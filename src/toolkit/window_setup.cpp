/*
 * Sets up an app window through asynchronous WindowManager requests and then shows it.
 * runWindowSetUp awaits each request in turn and ends by starting the show callback without
 * awaiting it. showWindow is one such callback. setIconAfterFirstPaint runs the same icon search
 * later, once the widget has painted. Both share setFirstIcon, which sets only the first icon path
 * that passes the existence check.
 */
#include "toolkit/window_setup.h"

#include "toolkit/after_first_paint.h"
#include "toolkit/async.h"
#include "toolkit/centering.h"

#include <QFileInfo>

QCoro::Task<> runWindowSetUp(WindowManager& windowManager, WindowOptions options,
                             std::function<QCoro::Task<>()> showCallback) {
    co_await windowManager.waitUntilNativeWindowReady();
    co_await windowManager.setTitleBarStyle(options.normalTitleBar);

    if (co_await windowManager.isFullScreen())
        co_await windowManager.setFullScreen(false);
    if (co_await windowManager.isMaximized())
        co_await windowManager.unmaximize();
    if (co_await windowManager.isMinimized())
        co_await windowManager.restore();

    if (options.center) {
        QSize size = co_await windowManager.size();
        const std::vector<DisplayArea> displays = co_await windowManager.displays();
        const QPoint cursor = co_await windowManager.cursorPosition();
        // A window larger than its display (a small or high-density screen) is made to fit first,
        // so that its title bar and its edges are on the screen.
        const QSize fitted = fittedSize(size, displayFor(displays, cursor));
        if (fitted != size) {
            co_await windowManager.setSize(fitted);
            // The size is read back after setSize so that centring uses the size the window
            // actually has, which the window manager may have made different from the fitted one.
            size = co_await windowManager.size();
        }
        co_await windowManager.setPosition(centeredTopLeft(size, displays, cursor));
    }

    co_await windowManager.setSkipTaskbar(options.skipTaskbar);
    co_await windowManager.setTitle(options.title);

    if (showCallback)
        startDetached(showCallback(), "Window set-up");
}

namespace {

QCoro::Task<> setFirstIcon(WindowManager& windowManager, QStringList iconPaths,
                           std::function<bool(const QString&)> fileExists) {
    for (const QString& iconPath : iconPaths) {
        // An empty fileExists falls back to QFileInfo::isFile, which is false for a missing path
        // and for a directory, so such paths are skipped.
        if (fileExists ? fileExists(iconPath) : QFileInfo(iconPath).isFile()) {
            co_await windowManager.setIcon(iconPath);
            co_return;
        }
    }
}

} // namespace

QCoro::Task<> showWindow(WindowManager& windowManager, QStringList iconPaths,
                         std::function<bool(const QString&)> fileExists) {
    co_await windowManager.show();
    co_await windowManager.focus();
    co_await setFirstIcon(windowManager, std::move(iconPaths), std::move(fileExists));
}

void setIconAfterFirstPaint(QWidget& widget, WindowManager& windowManager, QStringList iconPaths,
                            std::function<bool(const QString&)> fileExists) {
    // The window manager is captured by reference and must outlive the widget's first paint. The
    // paths and the predicate are copied into the lambda, because the caller's arguments are gone
    // by then.
    afterFirstPaint(widget, [&windowManager, iconPaths, fileExists] {
        startDetached(setFirstIcon(windowManager, iconPaths, fileExists), "Window icon");
    });
}
