/*
 * Draws an indeterminate progress arc from one looping animation value t that runs from 0 to 1.
 * Showing the widget starts the animation, hiding it stops it, and each value change repaints.
 * paintEvent derives the arc's angle and length from t alone.
 */
#include "builder/widgets/progress_spinner.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kCycleMs = 1333 * 2; // one full turn of the arc's grow-and-shrink
} // namespace

ProgressSpinner::ProgressSpinner(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(1.0);
    m_turn.setDuration(kCycleMs);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QColor ProgressSpinner::color() const {
    return m_color;
}

void ProgressSpinner::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

qreal ProgressSpinner::strokeWidth() const {
    return m_strokeWidth;
}

void ProgressSpinner::setStrokeWidth(qreal width) {
    if (width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    update();
}

bool ProgressSpinner::isSpinning() const {
    return m_turn.state() == QAbstractAnimation::Running;
}

QSize ProgressSpinner::sizeHint() const {
    return {36, 36};
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
    const qreal t = m_turn.currentValue().toReal();
    // The arc's length swings between a short and a long sweep while the whole turns.
    const qreal swing = 0.5 - 0.5 * std::cos(t * 2 * M_PI);
    // Over one loop the span grows from 20° at t=0 to 270° at t=0.5 and shrinks back, while start
    // moves two full turns, so one loop joins the next without a jump.
    const qreal span = 20 + 250 * swing;
    const qreal start = -t * 720 - 90;

    // Half the pen lies outside its path, so insetting by half the stroke keeps it inside the
    // widget: 36x36 with stroke 4 gives a 32x32 circle.
    const qreal inset = m_strokeWidth / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    // drawArc counts in sixteenths of a degree, and the negative span runs clockwise from start.
    painter.drawArc(circle, int(start * 16), int(-span * 16));
}

void ProgressSpinner::showEvent(QShowEvent*) {
    m_turn.start();
}

void ProgressSpinner::hideEvent(QHideEvent*) {
    m_turn.stop();
}
