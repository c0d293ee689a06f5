#pragma once

#include "toolkit/window_manager.h"

#include <QStringList>

// A window manager that only remembers the titles it was asked to set, or rejects every title
// request with `failure` when that is set.
class FakeWindowManager final : public WindowManager {
public:
    QStringList titles;
    QString failure;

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
    QCoro::Task<std::vector<DisplayArea>> displays() override;
    QCoro::Task<QPoint> cursorPosition() override;
    QCoro::Task<> setPosition(QPoint topLeft) override;
    QCoro::Task<> setSkipTaskbar(bool skip) override;
    QCoro::Task<> setTitle(QString title) override;
    QCoro::Task<> show() override;
    QCoro::Task<> focus() override;
    QCoro::Task<> setIcon(QString iconPath) override;
};
