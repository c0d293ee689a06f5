#include "builder/logo_badge.h"

#include "toolkit/icon_font.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor tint = QColor::fromRgba(0x1A2196F3); // blue 0xFF2196F3 at 10 % opacity
const QColor codeIconColour = QColor(0x00, 0x8C, 0xFF);
constexpr int codeIconSize = 40;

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

    const QRectF square(QPointF((width() - logoSize) / 2.0, (height() - logoSize) / 2.0),
                        QSizeF(logoSize, logoSize));
    if (m_logo.isNull()) {
        const qreal ratio = devicePixelRatioF();
        const QPixmap code = iconPixmap(MaterialIcon::Code, codeIconSize, codeIconColour, ratio);
        painter.drawPixmap(QPointF((width() - codeIconSize) / 2.0, (height() - codeIconSize) / 2.0),
                           code);
        return;
    }
    // Fitted wholly inside the square with its proportions kept, centred, then clipped round.
    QSizeF fitted = QSizeF(m_logo.size()).scaled(square.size(), Qt::KeepAspectRatio);
    const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    QPainterPath circle;
    circle.addEllipse(square);
    painter.setClipPath(circle);
    painter.drawPixmap(target, m_logo, QRectF(m_logo.rect()));
}
