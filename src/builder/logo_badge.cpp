/*
 * Paints a fixed 80-pixel disc in translucent blue, then either the loaded picture or a stroked
 * code icon centred on it. The constructor loads the pixmap once from the given file and fixes the
 * widget's size. On each paint, paintEvent checks whether that pixmap is null to choose between
 * the two, and hasLogo reports the same test.
 */
#include "builder/logo_badge.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor tint = QColor::fromRgba(0x1A2196F3); // blue 0xFF2196F3 at 10 % opacity
const QColor codeIconColour = QColor(0x00, 0x8C, 0xFF);
constexpr qreal codeIconSize = 40;

// The code icon, angle brackets around a slash, drawn as strokes: the icon font's own code glyph
// has no slash.
void drawCodeIcon(QPainter& painter, const QPointF& centre) {
    // The icon's points are laid out for a 40-unit box centred on the origin, so unit is 1 at the
    // current size; changing codeIconSize scales the points and the non-cosmetic pen width
    // together.
    const qreal unit = codeIconSize / 40;
    QPen pen(codeIconColour, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Saving and restoring keeps this pen, brush and transform out of the caller's later drawing.
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.translate(centre);
    painter.scale(unit, unit);
    const QPointF left[] = {{-8, -9}, {-17, 0}, {-8, 9}};
    const QPointF right[] = {{8, -9}, {17, 0}, {8, 9}};
    painter.drawPolyline(left, 3);
    painter.drawPolyline(right, 3);
    painter.drawLine(QPointF(3.5, -12), QPointF(-3.5, 12));
    painter.restore();
}

} // namespace

LogoBadge::LogoBadge(const QString& logoFile, QWidget* parent)
    : QWidget(parent)
    , m_logo(logoFile) {
    setFixedSize(diameter, diameter);
}

bool LogoBadge::hasLogo() const {
    return !m_logo.isNull();
}

QSize LogoBadge::sizeHint() const {
    return {diameter, diameter};
}

void LogoBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(rect());

    // For the 80 by 80 widget the square spans 15 to 65 on both axes, since (80 - 50) / 2 = 15.
    const QRectF square(QPointF((width() - logoSize) / 2.0, (height() - logoSize) / 2.0),
                        QSizeF(logoSize, logoSize));
    if (m_logo.isNull()) {
        drawCodeIcon(painter, QRectF(rect()).center());
        return;
    }
    // Fitted wholly inside the square with its proportions kept, centred, then clipped round.
    QSizeF fitted = QSizeF(m_logo.size()).scaled(square.size(), Qt::KeepAspectRatio);
    // Example: a 200 by 100 picture scales to 50 by 25 and is placed at (15, 27.5).
    const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    QPainterPath circle;
    // The clip is the circle inscribed in the square, so a square picture loses its corners, while
    // a wide one is cut only near its ends.
    circle.addEllipse(square);
    painter.setClipPath(circle);
    painter.drawPixmap(target, m_logo, QRectF(m_logo.rect()));
}
