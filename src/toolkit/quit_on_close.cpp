#include "toolkit/quit_on_close.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class CloseQuits final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Seen before the window handles it; the window closes as usual, then the loops end.
        if (event->type() == QEvent::Close && watched == parent())
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void quitOnClose(QWidget& window) {
    window.installEventFilter(new CloseQuits(&window));
}
