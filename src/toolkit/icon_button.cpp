/*
 * Sets the button up as a fixed-size, focusable control that repaints on hover, and paints a
 * translucent white circle whose opacity shows its state, with the icon centred over it.
 */
#include "toolkit/icon_button.h"

#include <QPainter>

IconButton::IconButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(24, 24));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconButton::setTip(const QString& tip) {
    setToolTip(tip);
    setAccessibleName(tip);
}

QSize IconButton::sizeHint() const {
    return {48, 48};
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Press outranks focus, which outranks hover; with none of them, no circle is drawn.
    const qreal alpha = isDown() ? 0.2 : (hasFocus() ? 0.16 : (underMouse() ? 0.1 : 0.0));
    if (alpha > 0) {
        QColor circle(Qt::white);
        circle.setAlphaF(alpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(circle);
        // At the 48-pixel size hint the circle is 40 across, 4 pixels in from each edge.
        const int d = qMin(width(), height()) - 8;
        painter.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
    }
    QRect iconRect(QPoint(), iconSize());
    iconRect.moveCenter(rect().center());
    icon().paint(&painter, iconRect, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
