/*
 * A single-child container that paints its own rounded fill and outline. It keeps its child inside
 * them through the layout's margins, which are recomputed whenever the outline width or the
 * padding changes.
 */
#include "builder/widgets/rounded_box.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

RoundedBox::RoundedBox(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setSpacing(0);
    updateMargins();
}

void RoundedBox::setChild(QWidget* child) {
    // Takes out and deletes every layout item. This does not delete the widgets those items held,
    // which stay children of the box.
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
    m_layout->addWidget(child);
}

void RoundedBox::setFillColor(const QColor& color) {
    if (color == m_fill)
        return;
    m_fill = color;
    update();
}

QColor RoundedBox::fillColor() const {
    return m_fill;
}

void RoundedBox::setOutline(const QColor& color, qreal width) {
    if (color == m_outline && width == m_outlineWidth)
        return;
    m_outline = color;
    m_outlineWidth = width;
    updateMargins();
    update();
}

QColor RoundedBox::outlineColor() const {
    return m_outline;
}

void RoundedBox::setCornerRadius(qreal radius) {
    m_radius = radius;
    update();
}

void RoundedBox::setPadding(int padding) {
    m_padding = padding;
    updateMargins();
}

void RoundedBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill reaches the outer edge; the outline is drawn over it, inside the box.
    QPainterPath outer;
    outer.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(outer, m_fill);
    if (m_outlineWidth > 0) {
        // The pen straddles its path, so the path is inset by half the width and its radius
        // shrinks by as much, floored at 0. Radius 8 and width 2 give a path inset by 1 with
        // radius 7.
        const qreal half = m_outlineWidth / 2;
        QPainterPath line;
        line.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half),
                            qMax(0.0, m_radius - half), qMax(0.0, m_radius - half));
        painter.setPen(QPen(m_outline, m_outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
    }
}

void RoundedBox::updateMargins() {
    // Rounded up so the child never overlaps a fractional outline: width 1.5 and padding 4 give
    // margins of 6.
    const int inset = int(std::ceil(m_outlineWidth)) + m_padding;
    m_layout->setContentsMargins(inset, inset, inset, inset);
}
