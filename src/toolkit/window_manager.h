#pragma once

#include <QCoroTask>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// What start-up hands to the window manager with the window set-up sequence. Everything not
// listed here (size, limits, always on top, full screen, background) is left as the window has it.
struct WindowOptions {
    bool center = true;
    bool skipTaskbar = false;
    QString title;
    bool normalTitleBar = true; // the system title bar with its window buttons visible
};

struct DisplayArea {
    QRect bounds;      // the whole display
    QRect visibleArea; // without panels and docks
    bool primary = false;
};

// The native top-level window, as a set of awaited requests. Every request may fail by throwing;
// nothing here catches.
class WindowManager {
public:
    virtual ~WindowManager();

    virtual QCoro::Task<> ensureInitialized() = 0;
    virtual QCoro::Task<> waitUntilNativeWindowReady() = 0;

    virtual QCoro::Task<> setTitleBarStyle(bool normalWithButtons) = 0;
    virtual QCoro::Task<bool> isFullScreen() = 0;
    virtual QCoro::Task<> setFullScreen(bool fullScreen) = 0;
    virtual QCoro::Task<bool> isMaximized() = 0;
    virtual QCoro::Task<> unmaximize() = 0;
    virtual QCoro::Task<bool> isMinimized() = 0;
    virtual QCoro::Task<> restore() = 0;
    virtual QCoro::Task<QSize> size() = 0;         // with the frame, where the frame is known
    virtual QCoro::Task<> setSize(QSize size) = 0; // the same measure as size()
    virtual QCoro::Task<std::vector<DisplayArea>> displays() = 0;
    virtual QCoro::Task<QPoint> cursorPosition() = 0;
    virtual QCoro::Task<> setPosition(QPoint topLeft) = 0;
    virtual QCoro::Task<> setSkipTaskbar(bool skip) = 0;
    virtual QCoro::Task<> setTitle(QString title) = 0;

    virtual QCoro::Task<> show() = 0; // restores a minimised window, then shows it active
    virtual QCoro::Task<> focus() = 0;
    virtual QCoro::Task<> setIcon(QString iconPath) = 0;
};
