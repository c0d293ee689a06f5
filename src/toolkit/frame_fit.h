#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QWidget;

// Keeps a top-level window's frame, title bar included, on its screen. The frame is the window
// manager's and is known only once the window is shown and framed: until then a window fitted to
// the screen has its title bar above the screen's top edge. From the window's first show until
// its frame is known (or a few seconds have passed: a desktop without a window manager frames
// nothing), the window is watched; once framed, a frame that does not lie inside its screen's
// visible area is made to fit there, centred, and so it is again when the window manager places
// the window elsewhere a moment later. A maximised or full-screen window is the window
// manager's to place and is left alone.
class FrameFit final : public QObject {
public:
    // Starts watching `window`, which must be a top-level window not shown yet.
    static void watch(QWidget& window);

    // The frame margins of the window this process framed last, or none: a later window of the
    // process is framed alike, so they are a good guess for its frame before it is known.
    static QMargins lastKnownMargins();
    // The frame margins of `window` when its window manager has framed it, else none.
    static QMargins knownMargins(const QWidget& window);

    // Where a frame at `frame` goes to lie inside `available`: kept when it lies there already,
    // else made no larger than `available` in each axis and centred on it.
    static QRect fitted(const QRect& frame, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FrameFit(QWidget& window);
    // Fits the window once its frame is known; true when it is (the watch is then over, but for
    // the window manager's own placement of the window, undone for a moment after).
    bool fitWhenFramed();
    // Brings a frame that does not lie inside its screen's visible area there.
    void fit();

    QPointer<QWidget> m_window;
    QTimer m_patience;
    int m_looks = 0;
    bool m_fitted = false;
    int m_fits = 0;
};
