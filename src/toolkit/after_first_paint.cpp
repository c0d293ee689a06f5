#include "toolkit/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& widget, std::function<void()> work, std::chrono::milliseconds patience)
        : QObject(&widget)
        , m_work(std::move(work)) {
        widget.installEventFilter(this);
        m_patience.setSingleShot(true);
        connect(&m_patience, &QTimer::timeout, this, &FirstPaintWatch::run);
        m_patience.start(patience);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Seen before the widget paints; the frame is put on the screen in the same turn of the
        // event loop, so the work waits for the next one.
        if (watched == parent() && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, &FirstPaintWatch::run);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void run() {
        if (!m_work)
            return;
        m_patience.stop();
        parent()->removeEventFilter(this);
        std::function<void()> work = std::move(m_work);
        m_work = nullptr;
        deleteLater();
        work();
    }

    std::function<void()> m_work;
    QTimer m_patience;
    bool m_painted = false;
};

} // namespace

void afterFirstPaint(QWidget& widget, std::function<void()> work,
                     std::chrono::milliseconds patience) {
    new FirstPaintWatch(widget, std::move(work), patience);
}
