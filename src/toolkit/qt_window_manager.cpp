#include "toolkit/qt_window_manager.h"

#include "core/error.h"
#include "toolkit/frame_fit.h"

#include <QCoroTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QWindow>

namespace {

constexpr Qt::WindowFlags normalTitleBarFlags =
    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
    Qt::WindowCloseButtonHint;

} // namespace

void bringForward(QWidget& window) {
    if (window.isMinimized())
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

QtWindowManager::QtWindowManager(QWidget& window)
    : m_window(&window) {}

QWidget& QtWindowManager::checkedWindow() const {
    if (!m_window)
        throw Error("The program window no longer exists.");
    return *m_window;
}

QCoro::Task<> QtWindowManager::ensureInitialized() {
    if (!QGuiApplication::instance())
        throw Error("The window system is not initialised.");
    co_return;
}

QCoro::Task<> QtWindowManager::waitUntilNativeWindowReady() {
    QWidget& window = checkedWindow();
    // Creating the native window here, before it is shown, lets geometry queries and moves act on
    // the real window. One turn of the event loop lets start-up carry on meanwhile.
    window.winId();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

QCoro::Task<> QtWindowManager::setTitleBarStyle(bool normalWithButtons) {
    QWidget& window = checkedWindow();
    Qt::WindowFlags flags = window.windowFlags();
    const Qt::WindowFlags wanted = normalWithButtons
                                       ? (flags | normalTitleBarFlags) & ~Qt::FramelessWindowHint
                                       : flags | Qt::FramelessWindowHint;
    // Changing the flags of a native window recreates it; only do it when something changes.
    if (wanted != flags)
        window.setWindowFlags(wanted);
    co_return;
}

QCoro::Task<bool> QtWindowManager::isFullScreen() {
    co_return checkedWindow().isFullScreen();
}

QCoro::Task<> QtWindowManager::setFullScreen(bool fullScreen) {
    QWidget& window = checkedWindow();
    window.setWindowState(fullScreen ? window.windowState() | Qt::WindowFullScreen
                                     : window.windowState() & ~Qt::WindowFullScreen);
    co_return;
}

QCoro::Task<bool> QtWindowManager::isMaximized() {
    co_return checkedWindow().isMaximized();
}

QCoro::Task<> QtWindowManager::unmaximize() {
    QWidget& window = checkedWindow();
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    co_return;
}

QCoro::Task<bool> QtWindowManager::isMinimized() {
    co_return checkedWindow().isMinimized();
}

QCoro::Task<> QtWindowManager::restore() {
    QWidget& window = checkedWindow();
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    co_return;
}

QMargins QtWindowManager::frameMargins() const {
    const QWidget& window = checkedWindow();
    const QMargins known = FrameFit::knownMargins(window);
    return known.isNull() ? FrameFit::lastKnownMargins() : known;
}

QCoro::Task<QSize> QtWindowManager::size() {
    co_return checkedWindow().geometry().marginsAdded(frameMargins()).size();
}

QCoro::Task<> QtWindowManager::setSize(QSize size) {
    QWidget& window = checkedWindow();
    const QMargins frame = frameMargins();
    const QSize client(size.width() - frame.left() - frame.right(),
                       size.height() - frame.top() - frame.bottom());
    window.resize(client.expandedTo(window.minimumSize()));
    co_return;
}

QCoro::Task<std::vector<DisplayArea>> QtWindowManager::displays() {
    std::vector<DisplayArea> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        result.push_back({screen->geometry(), screen->availableGeometry(), screen == primary});
    co_return result;
}

QCoro::Task<QPoint> QtWindowManager::cursorPosition() {
    co_return QCursor::pos();
}

QCoro::Task<> QtWindowManager::setPosition(QPoint topLeft) {
    QWidget& window = checkedWindow();
    // A window not framed yet has its client area where it is moved to, and the window manager
    // puts the frame round it: the frame's top-left corner is moved there by its expected size.
    const QMargins frame = FrameFit::knownMargins(window).isNull() ? frameMargins() : QMargins();
    window.move(topLeft + QPoint(frame.left(), frame.top()));
    co_return;
}

QCoro::Task<> QtWindowManager::setSkipTaskbar(bool skip) {
    // A Qt top-level window has a taskbar button unless it is a tool window.
    QWidget& window = checkedWindow();
    const bool isTool = (window.windowFlags() & Qt::WindowType_Mask) == Qt::Tool;
    if (skip != isTool)
        window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) |
                              (skip ? Qt::Tool : Qt::Window));
    co_return;
}

QCoro::Task<> QtWindowManager::setTitle(QString title) {
    QWidget& window = checkedWindow();
    window.setWindowTitle(title);
    // A widget keeps a title equal to its own to itself; the native window is asked every time,
    // so that each request reaches the window system as a request (after every load of a page).
    if (QWindow* native = window.windowHandle())
        native->setTitle(title);
    co_return;
}

QCoro::Task<> QtWindowManager::show() {
    QWidget& window = checkedWindow();
    if (!m_frameWatched) {
        // Fitted and centred without its frame, which is known only once it shows: fitted again
        // with it then.
        m_frameWatched = true;
        FrameFit::watch(window);
    }
    bringForward(window);
    co_return;
}

QCoro::Task<> QtWindowManager::focus() {
    // Activating the window gives the keyboard to its focus widget; the screen decides which.
    checkedWindow().activateWindow();
    co_return;
}

QCoro::Task<> QtWindowManager::setIcon(QString iconPath) {
    const QIcon icon(iconPath);
    if (icon.availableSizes().isEmpty())
        throw Error("The window icon " + iconPath.toStdString() + " could not be read.");
    checkedWindow().setWindowIcon(icon);
    co_return;
}
