/*
 * Decides from focus and pointer events whether a control's focus ring shows, and draws that ring.
 * focusIn sets the keyboard flag from the focus reason, pointerPressed clears it, and isShown
 * requires both the flag and the control's own focus; paint is independent of any instance.
 */
#include "builder/widgets/focus_ring.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

void FocusRing::focusIn(const QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::MouseFocusReason:
        m_fromKeyboard = false;
        break;
    // Window activation and a closing popup leave the flag untouched, so a focus that returns
    // keeps the ring state it had before.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        m_fromKeyboard = true;
    }
}

void FocusRing::pointerPressed() {
    m_fromKeyboard = false;
}

bool FocusRing::isShown(const QWidget* control) const {
    return control->hasFocus() && m_fromKeyboard;
}

void FocusRing::paint(QPainter& painter, const QRectF& outline, qreal radius,
                      const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so insetting by half the width keeps the stroke inside
    // `outline`; for width 2 and radius 12 the path is inset by 1 with corners of 11.
    const qreal half = width / 2;
    const qreal r = qMax<qreal>(0, radius - half);
    painter.drawRoundedRect(outline.adjusted(half, half, -half, -half), r, r);
    painter.restore();
}
