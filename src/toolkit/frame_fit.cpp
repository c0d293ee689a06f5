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
// How long after the fit a placement of the window manager's own is still undone: a busy window
// manager may place a new window only after the program has fitted it, and a window larger than
// the screen is then placed with its title bar above the screen's top edge again.
constexpr std::chrono::milliseconds settling{1500};
constexpr int maxFits = 4;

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
            if (m_fitted)
                fit();
            else if (m_patience.isActive())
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
    m_fitted = true;
    QTimer::singleShot(settling, this, [this] {
        if (m_window)
            m_window->removeEventFilter(this);
        deleteLater();
    });
    fit();
    return true;
}

void FrameFit::fit() {
    QWidget* window = m_window;
    if (!window || window->isMaximized() || window->isFullScreen() || !window->screen())
        return;
    const QMargins margins = knownMargins(*window);
    if (margins.isNull())
        return;
    const QRect client = window->geometry();
    const QRect frame = client.marginsAdded(margins);
    const QRect wanted = fitted(frame, window->screen()->availableGeometry());
    // A window manager that insists on its own place is left to it after a few tries.
    if (wanted != frame && m_fits++ < maxFits) {
        // Placed by its client area: a move() of a window whose frame lies partly off the screen
        // is taken for the frame's place by some window managers and not by others.
        const QRect inside = wanted.marginsRemoved(margins);
        window->setGeometry(
            QRect(inside.topLeft(), inside.size().expandedTo(window->minimumSize())));
    }
}
