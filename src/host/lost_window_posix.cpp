#include "host/lost_window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

namespace lostwindow {

namespace {

// Qt asks the X server for the structure events of every top-level window, its destruction among
// them. Qt makes a window's native window anew now and then and destroys the old one itself, but
// by the time that destruction is reported the widget already has its new id: a destruction of
// the id the widget has now was someone else's doing.
class DestructionWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    DestructionWatch(QWidget& window, std::function<void()> lost)
        : QObject(&window)
        , m_window(&window)
        , m_lost(std::move(lost)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~DestructionWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (m_told || !m_window || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        const WId now = m_window->internalWinId();
        if (now == 0 || destroyed->window != xcb_window_t(now))
            return false;
        m_told = true;
        // Not from inside the event's dispatch: ending the app closes and deletes its window.
        QTimer::singleShot(0, this, [this] { m_lost(); });
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_lost;
    bool m_told = false;
};

} // namespace

void watch(QWidget& window, std::function<void()> lost) {
    new DestructionWatch(window, std::move(lost));
}

} // namespace lostwindow
