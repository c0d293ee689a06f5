#include "host/window_identity.h"

#include "toolkit/app_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace windowidentity {

// Sets the native window's class (posix: X11 only; elsewhere nothing).
void setNativeClass(QWidget& window, const QString& name);
// Names the launch the native window answers (X11 only); ends the launch's feedback once shown.
void setStartupId(QWidget& window, const QByteArray& startupId);
void endStartup(QWidget& window, const QByteArray& startupId);

namespace {

constexpr char nameProperty[] = "tessarineAppName";
constexpr char startupProperty[] = "tessarineStartupId";
constexpr char endedProperty[] = "tessarineStartupEnded";

class IdentityFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::WinIdChange || type == QEvent::Show) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) {
                const QString name = of(widget);
                const QByteArray startupId = widget->property(startupProperty).toByteArray();
                if (type == QEvent::Show) {
                    // Wayland reads the app id from here each time a window is made, which follows
                    // its Show.
                    if (!name.isEmpty())
                        QGuiApplication::setDesktopFileName(name);
                    if (!startupId.isEmpty() && !widget->property(endedProperty).toBool()) {
                        // Once: the launch is over when its window is up. The window keeps naming
                        // it, also in a native window made anew later.
                        widget->setProperty(endedProperty, true);
                        QTimer::singleShot(0, widget,
                                           [widget, startupId] { endStartup(*widget, startupId); });
                    }
                } else if (widget->internalWinId()) {
                    if (!name.isEmpty())
                        setNativeClass(*widget, name);
                    if (!startupId.isEmpty())
                        setStartupId(*widget, startupId);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void watchWindows() {
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    QCoreApplication::instance()->installEventFilter(
        new IdentityFilter(QCoreApplication::instance()));
}

} // namespace

void answerLaunch(QWidget& window, const QByteArray& startupId) {
    if (startupId.isEmpty())
        return;
    watchWindows();
    window.setProperty(startupProperty, startupId);
    if (window.internalWinId())
        setStartupId(window, startupId);
}

void give(QWidget& appWindow, const QString& name, const QByteArray& startupId) {
    watchWindows();
    markAppWindow(appWindow);
    appWindow.setProperty(nameProperty, name);
    QGuiApplication::setDesktopFileName(name);
    if (appWindow.internalWinId())
        setNativeClass(appWindow, name);
    answerLaunch(appWindow, startupId);
}

QByteArray takeLaunchStartupId() {
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    qunsetenv("DESKTOP_STARTUP_ID");
    return startupId;
}

QString of(const QWidget* widget) {
    const QWidget* appWindow = appWindowOf(widget);
    return appWindow ? appWindow->property(nameProperty).toString() : QString();
}

} // namespace windowidentity
