#include "toolkit/quit_on_close.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Kept on the application object, which every copy of the toolkit's code in the process shares
// (the site page lives in a module of its own).
constexpr char closeRequestedProperty[] = "tessarineCloseRequested";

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

} // namespace

void quitOnClose(QWidget& window) {
    window.installEventFilter(new CloseQuits(&window));
}

bool closeRequested() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->property(closeRequestedProperty).toBool();
}
