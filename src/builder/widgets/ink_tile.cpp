/*
 * Paints a rounded tile in layers (fill, state overlay, ripple, outline, focus ring) and turns
 * presses and activation keys into clicks. startRipple records an origin and restarts a 0-to-1
 * animation whose every step repaints; paintEvent reads the animation's current value to size and
 * fade the ripple. The FocusRing member is fed by focus-in and mouse-press events and decides
 * whether the ring is drawn last, over the outline.
 */
#include "builder/widgets/ink_tile.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

InkTile::InkTile(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_rippleAnimation.setStartValue(0.0);
    m_rippleAnimation.setEndValue(1.0);
    m_rippleAnimation.setDuration(450);
    // Both signals repaint: the final update after finished draws the frame in which isRippling is
    // false, so no ripple is left on screen.
    connect(&m_rippleAnimation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&m_rippleAnimation, &QVariantAnimation::finished, this, [this] { update(); });
}

void InkTile::setFillColor(const QColor& color) {
    if (color == m_fill)
        return;
    m_fill = color;
    update();
}

QColor InkTile::fillColor() const {
    return m_fill;
}

void InkTile::setOutlineColor(const QColor& color) {
    if (color == m_outline)
        return;
    m_outline = color;
    update();
}

QColor InkTile::outlineColor() const {
    return m_outline;
}

void InkTile::setRippleColor(const QColor& color) {
    // No repaint here, unlike the other setters; the new colour is used from the next paint on.
    m_ripple = color;
}

void InkTile::setFocusRingColor(const QColor& color) {
    if (color == m_focusRingColour)
        return;
    m_focusRingColour = color;
    update();
}

void InkTile::setCornerRadius(qreal radius) {
    m_radius = radius;
    update();
}

qreal InkTile::cornerRadius() const {
    return m_radius;
}

bool InkTile::isRippling() const {
    return m_rippleAnimation.state() == QAbstractAnimation::Running;
}

QSize InkTile::sizeHint() const {
    const QSize content = QAbstractButton::sizeHint();
    // When the base hint is invalid, as for a tile without a layout, the tile asks for 200 by 60.
    return content.isValid() ? content : QSize(200, 60);
}

void InkTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill reaches the outer edge; the 1-pixel outline is drawn over it, inside the tile.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);

    painter.fillPath(shape, m_fill);
    QColor overlay = m_ripple;
    // The overlay's alpha is a fraction of the ripple colour's: pressed 0.5, focused 0.4, hovered
    // 0.25. With the default alpha of 31 that is about 16, 12 and 8 out of 255.
    if (isDown())
        overlay.setAlphaF(m_ripple.alphaF() * 0.5);
    else if (hasFocus())
        overlay.setAlphaF(m_ripple.alphaF() * 0.4);
    else if (underMouse())
        overlay.setAlphaF(m_ripple.alphaF() * 0.25);
    else
        overlay = Qt::transparent;
    painter.fillPath(shape, overlay);

    if (isRippling()) {
        const qreal t = m_rippleAnimation.currentValue().toReal();
        const QPointF o = m_rippleOrigin;
        // The distance from the origin to the farthest corner, so that the full-size circle covers
        // the whole tile; a press at (50, 20) on a 200 by 60 tile gives hypot(150, 40), about 155.
        const qreal reach = std::hypot(qMax(o.x(), width() - o.x()), qMax(o.y(), height() - o.y()));
        QColor ink = m_ripple;
        // For the first 60% of the run the ink is at full strength while it grows; over the last
        // 40% it fades linearly, so t = 0.8 gives half the alpha.
        ink.setAlphaF(m_ripple.alphaF() * (t < 0.6 ? 1.0 : (1.0 - t) / 0.4));
        painter.save();
        // The circle is clipped to the tile's rounded shape, so it never spills past the corners.
        painter.setClipPath(shape);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const qreal r = reach * qMin(1.0, t / 0.6);
        painter.drawEllipse(o, r, r);
        painter.restore();
    }

    QPainterPath line;
    // Inset by half a pixel so that the 1-pixel pen falls on whole pixels inside the tile, with
    // the radius reduced by the same half pixel to keep the corners concentric with the fill.
    line.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5,
                        m_radius - 0.5);
    painter.setPen(QPen(m_outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
    if (m_focusRing.isShown(this))
        FocusRing::paint(painter, QRectF(rect()), m_radius, m_focusRingColour);
}

void InkTile::mousePressEvent(QMouseEvent* event) {
    m_focusRing.pointerPressed();
    // Only the left button ripples, but any press clears the keyboard flag first.
    if (event->button() == Qt::LeftButton)
        startRipple(event->position());
    QAbstractButton::mousePressEvent(event);
}

void InkTile::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
        // The action runs on the key press itself, and auto-repeats are swallowed, so holding the
        // key clicks only once; the ripple starts from the centre because a key has no position.
        if (!event->isAutoRepeat()) {
            startRipple(QPointF(width() / 2.0, height() / 2.0));
            click();
        }
        event->accept();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void InkTile::focusInEvent(QFocusEvent* event) {
    m_focusRing.focusIn(event);
    // The overlay and the ring both depend on the focus, so the tile is repainted when the focus
    // arrives and when it leaves.
    update();
    QAbstractButton::focusInEvent(event);
}

void InkTile::focusOutEvent(QFocusEvent* event) {
    update();
    QAbstractButton::focusOutEvent(event);
}

void InkTile::startRipple(const QPointF& origin) {
    m_rippleOrigin = origin;
    // Stopping first makes a second tap mid-ripple restart from zero at its new origin.
    m_rippleAnimation.stop();
    m_rippleAnimation.start();
}
