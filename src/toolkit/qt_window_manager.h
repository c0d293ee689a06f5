#pragma once

#include "toolkit/window_manager.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

// Restores the window when minimised, then shows it raised and active: what a click on the app's
// notification or a second start of the app asks for.
void bringForward(QWidget& window);

// The window manager over the program's one top-level Qt window.
class QtWindowManager final : public WindowManager {
public:
    explicit QtWindowManager(QWidget& window);

    QCoro::Task<> ensureInitialized() override;
    QCoro::Task<> waitUntilNativeWindowReady() override;

    QCoro::Task<> setTitleBarStyle(bool normalWithButtons) override;
    QCoro::Task<bool> isFullScreen() override;
    QCoro::Task<> setFullScreen(bool fullScreen) override;
    QCoro::Task<bool> isMaximized() override;
    QCoro::Task<> unmaximize() override;
    QCoro::Task<bool> isMinimized() override;
    QCoro::Task<> restore() override;
    QCoro::Task<QSize> size() override;
    QCoro::Task<> setSize(QSize size) override;
    QCoro::Task<std::vector<DisplayArea>> displays() override;
    QCoro::Task<QPoint> cursorPosition() override;
    QCoro::Task<> setPosition(QPoint topLeft) override;
    QCoro::Task<> setSkipTaskbar(bool skip) override;
    QCoro::Task<> setTitle(QString title) override;

    QCoro::Task<> show() override;
    QCoro::Task<> focus() override;
    QCoro::Task<> setIcon(QString iconPath) override;

private:
    QWidget& checkedWindow() const;
    // The window's frame when it is known, else the frame the last framed window had (none when
    // no window was framed yet).
    QMargins frameMargins() const;

    QPointer<QWidget> m_window;
    bool m_frameWatched = false;
};
