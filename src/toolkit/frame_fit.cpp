#include "toolkit/frame_fit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cmath>

namespace {

// How often the frame is looked for between the window's own events, and for how long: a window
// manager frames a new window within a moment of its showing.
constexpr std::chrono::milliseconds lookAgain{25};
constexpr std::chrono::milliseconds patience{3000};

QMargins lastMargins;

int halfOf(int difference) {
    return int(std::floor(difference / 2.0));
}

} // namespace

void FrameFit::watch(QWidget& window) {
    new FrameFit(window);
}

FrameFit::FrameFit(QWidget& window)
    : QObject(&window)
    , m_window(&window) {
    window.installEventFilter(this);
    m_patience.setInterval(lookAgain);
    connect(&m_patience, &QTimer::timeout, this, [this] {
        if (fitWhenFramed())
            return;
        // Not framed in time: there is no window manager that frames it; nothing to fit.
        if (++m_looks * lookAgain >= patience)
            deleteLater();
    });
}

QMargins FrameFit::lastKnownMargins() {
    return lastMargins;
}

QMargins FrameFit::knownMargins(const QWidget& window) {
    const QWindow* native = window.windowHandle();
    return native && native->isVisible() ? native->frameMargins() : QMargins();
}

QRect FrameFit::fitted(const QRect& frame, const QRect& available) {
    if (available.contains(frame))
        return frame;
    const QSize size = frame.size().boundedTo(available.size());
    return {QPoint(available.x() + halfOf(available.width() - size.width()),
                   available.y() + halfOf(available.height() - size.height())),
            size};
}

bool FrameFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            if (!m_patience.isActive() && !fitWhenFramed())
                m_patience.start();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (m_patience.isActive())
                fitWhenFramed();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FrameFit::fitWhenFramed() {
    QWidget* window = m_window;
    if (!window)
        return true;
    const QMargins margins = knownMargins(*window);
    if (margins.isNull())
        return false;
    lastMargins = margins;
    m_patience.stop();
    m_window->removeEventFilter(this);
    deleteLater();
    if (window->isMaximized() || window->isFullScreen() || !window->screen())
        return true;
    const QRect client = window->geometry();
    const QRect frame = client.marginsAdded(margins);
    const QRect wanted = fitted(frame, window->screen()->availableGeometry());
    if (wanted != frame) {
        window->resize(wanted.marginsRemoved(margins).size().expandedTo(window->minimumSize()));
        // A top-level window's position is its frame's.
        window->move(wanted.topLeft());
    }
    return true;
}
