/*
 * Stands in for the window manager in tests: every call finishes at once with an empty, false or
 * default answer and changes nothing, except setTitle, which records each title it is given in
 * `titles`. When `failure` is non-empty, setTitle throws a std::runtime_error carrying that text
 * instead, so a test can make title requests fail.
 */
#include "site/support/fake_window_manager.h"

#include <stdexcept>

QCoro::Task<> FakeWindowManager::ensureInitialized() {
    co_return;
}
QCoro::Task<> FakeWindowManager::waitUntilNativeWindowReady() {
    co_return;
}
QCoro::Task<> FakeWindowManager::setTitleBarStyle(bool) {
    co_return;
}
QCoro::Task<bool> FakeWindowManager::isFullScreen() {
    co_return false;
}
QCoro::Task<> FakeWindowManager::setFullScreen(bool) {
    co_return;
}
QCoro::Task<bool> FakeWindowManager::isMaximized() {
    co_return false;
}
QCoro::Task<> FakeWindowManager::unmaximize() {
    co_return;
}
QCoro::Task<bool> FakeWindowManager::isMinimized() {
    co_return false;
}
QCoro::Task<> FakeWindowManager::restore() {
    co_return;
}
QCoro::Task<QSize> FakeWindowManager::size() {
    co_return QSize();
}
QCoro::Task<std::vector<DisplayArea>> FakeWindowManager::displays() {
    co_return {};
}
QCoro::Task<QPoint> FakeWindowManager::cursorPosition() {
    co_return QPoint();
}
QCoro::Task<> FakeWindowManager::setPosition(QPoint) {
    co_return;
}
QCoro::Task<> FakeWindowManager::setSkipTaskbar(bool) {
    co_return;
}
QCoro::Task<> FakeWindowManager::show() {
    co_return;
}
QCoro::Task<> FakeWindowManager::focus() {
    co_return;
}
QCoro::Task<> FakeWindowManager::setIcon(QString) {
    co_return;
}

QCoro::Task<> FakeWindowManager::setTitle(QString title) {
    // A failing request records nothing, so `titles` holds only the titles that were accepted.
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    titles.append(title);
    co_return;
}
