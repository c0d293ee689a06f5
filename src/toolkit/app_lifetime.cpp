#include "toolkit/app_lifetime.h"

#include "toolkit/app_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Kept on the application object and on the windows, which every copy of the toolkit's code in
// the process shares (the site page lives in a module of its own).
constexpr char closeRequestedProperty[] = "tessarineCloseRequested";
constexpr char quitWatchedProperty[] = "tessarineQuitWatched";
constexpr char dialogLoopsProperty[] = "tessarinePageDialogLoops";
constexpr char withoutAskingProperty[] = "tessarineCloseWithoutAsking";

class CloseQuits final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Seen before the window handles it; the window closes as usual, then the loops end.
        if (event->type() == QEvent::Close && watched == parent()) {
            QCoreApplication::instance()->setProperty(closeRequestedProperty, true);
            QCoreApplication::quit();
        }
        return QObject::eventFilter(watched, event);
    }
};

class CloseEnds final : public QObject {
public:
    CloseEnds(QWidget* window, std::function<void()> closed)
        : QObject(window)
        , m_closed(std::move(closed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Installed first, so seen last: after every guard that may still refuse the close.
        if (event->type() == QEvent::Close && watched == parent() && event->isAccepted() &&
            !watched->property(closeRequestedProperty).toBool()) {
            watched->setProperty(closeRequestedProperty, true);
            QTimer::singleShot(0, this, m_closed);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closed;
};

// The program's quit closes every window; a page dialog's loop may take the quit for itself, so
// the program must know that it is ending before the first window goes.
class QuitMarks final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            watched->setProperty(closeRequestedProperty, true);
        return QObject::eventFilter(watched, event);
    }
};

// Whether the program is ending, or the app window `within` belongs to carries `property`.
bool endingOrMarked(const QWidget* within, const char* property) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && app->property(closeRequestedProperty).toBool())
        return true;
    const QWidget* appWindow = appWindowOf(within);
    return appWindow && appWindow->property(property).toBool();
}

} // namespace

void watchTheProgramsEnd() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->property(quitWatchedProperty).toBool())
        return;
    app->setProperty(quitWatchedProperty, true);
    app->installEventFilter(new QuitMarks(app));
}

void quitOnClose(QWidget& window) {
    window.installEventFilter(new CloseQuits(&window));
}

void endOnClose(QWidget& window, std::function<void()> closed) {
    watchTheProgramsEnd();
    markAppWindow(window);
    window.installEventFilter(new CloseEnds(&window, std::move(closed)));
}

bool closeRequested(const QWidget* within) {
    return endingOrMarked(within, closeRequestedProperty);
}

PageDialogLoop::PageDialogLoop(const QWidget* within)
    : m_appWindow(appWindowOf(within)) {
    if (m_appWindow)
        m_appWindow->setProperty(dialogLoopsProperty, runningIn(*m_appWindow) + 1);
}

PageDialogLoop::~PageDialogLoop() {
    if (m_appWindow)
        m_appWindow->setProperty(dialogLoopsProperty, runningIn(*m_appWindow) - 1);
}

int PageDialogLoop::runningIn(const QWidget& appWindow) {
    return appWindow.property(dialogLoopsProperty).toInt();
}

void closeWithoutAsking(QWidget& appWindow) {
    appWindow.setProperty(withoutAskingProperty, true);
}

bool closesWithoutAsking(const QWidget* within) {
    return endingOrMarked(within, withoutAskingProperty);
}
