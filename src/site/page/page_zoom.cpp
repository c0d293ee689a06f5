/*
 * Zooms one web view's page through a fixed ladder of browser-like factors. Ctrl+plus, Ctrl+= and
 * Ctrl+minus are bound through the area's PageKeys, and Ctrl+wheel arrives through the event
 * filter installed over the view; both go to zoomBy. zoomBy snaps the current factor to the
 * nearest step and moves from there. ZoomMemory applies each chosen factor and keeps it, and
 * Ctrl+0 hands it 1.0 directly.
 */
#include "site/page/page_zoom.h"

#include "site/page/page_keys.h"
#include "site/zoom/zoom_memory.h"
#include "toolkit/widget_tree_filter.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

PageZoom::PageZoom(QWebEngineView* view, QWidget* area, ZoomMemory* memory)
    : QObject(view)
    , m_view(view)
    , m_memory(memory) {
    PageKeys* keys = PageKeys::of(area);
    // Ctrl+= is Ctrl+plus on keyboards where plus needs Shift.
    keys->bind({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
               this, [this] { zoomBy(1); });
    keys->bind({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, this, [this] { zoomBy(-1); });
    keys->bind({QKeySequence(Qt::CTRL | Qt::Key_0)}, this,
               [this] { m_memory->zoom(*m_view->page(), 1.0); });
    widgettree::filter(view, this); // Ctrl+wheel zooms like the zoom keys
}

const QList<qreal>& PageZoom::steps() {
    static const QList<qreal> steps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                    1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
    return steps;
}

void PageZoom::zoomBy(int by) {
    const QList<qreal>& levels = steps();
    QWebEnginePage* page = m_view->page();
    const qreal now = page->zoomFactor();
    // The nearest level to the current factor, then that many levels up or down.
    const auto nearest = std::min_element(levels.begin(), levels.end(), [now](qreal a, qreal b) {
        return std::abs(a - now) < std::abs(b - now);
    });
    // The index is clamped, so stepping past either end stays at 0.25 or 5.0. For example, a
    // factor of 1.2 is nearest 1.25 (index 9, off by 0.05 against 1.1's 0.1), and one step up
    // gives index 10, 1.5.
    const qsizetype index =
        std::clamp<qsizetype>((nearest - levels.begin()) + by, 0, levels.size() - 1);
    m_memory->zoom(*page, levels[index]);
}

bool PageZoom::eventFilter(QObject* watched, QEvent* event) {
    widgettree::follow(event, this);
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                zoomBy(delta > 0 ? 1 : -1);
            // Any Ctrl+wheel event is consumed, even one with no vertical delta, so the page never
            // scrolls while Ctrl is held.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
