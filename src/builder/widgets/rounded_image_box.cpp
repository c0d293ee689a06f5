/*
 * Paints in three layers: a rounded fill over the whole widget, then either the placeholder or the
 * image inside the outline, then the outline on top. Each setter only stores its value and
 * repaints. m_showPlaceholder starts true and alone decides which of placeholder and image is
 * drawn, whether or not an image was set.
 */
#include "builder/widgets/rounded_image_box.h"

#include <QPainter>
#include <QPainterPath>

RoundedImageBox::RoundedImageBox(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoundedImageBox::setImage(const QImage& image) {
    m_image = image;
    update();
}

QImage RoundedImageBox::image() const {
    return m_image;
}

void RoundedImageBox::setPlaceholder(const QPixmap& placeholder) {
    m_placeholder = placeholder;
    update();
}

void RoundedImageBox::showPlaceholder(bool show) {
    if (show == m_showPlaceholder)
        return;
    m_showPlaceholder = show;
    update();
}

bool RoundedImageBox::isShowingPlaceholder() const {
    return m_showPlaceholder;
}

void RoundedImageBox::setFit(Fit fit) {
    m_fit = fit;
    update();
}

void RoundedImageBox::setFillColor(const QColor& color) {
    m_fill = color;
    update();
}

void RoundedImageBox::setOutline(const QColor& color, qreal width) {
    m_outline = color;
    m_outlineWidth = width;
    update();
}

void RoundedImageBox::setCornerRadius(qreal outlineRadius, qreal imageRadius) {
    m_radius = outlineRadius;
    m_imageRadius = imageRadius;
    update();
}

QSize RoundedImageBox::sizeHint() const {
    return {50, 50};
}

void RoundedImageBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF outer = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(outer, m_radius, m_radius);
    painter.fillPath(shape, m_fill);

    // The picture area is inset by the full outline width: with the default size 50 and outline 1
    // it is 48x48.
    const QRectF inside =
        outer.adjusted(m_outlineWidth, m_outlineWidth, -m_outlineWidth, -m_outlineWidth);
    if (m_showPlaceholder) {
        if (!m_placeholder.isNull()) {
            // The placeholder is drawn at its own device-independent size, centred, without
            // scaling or clipping.
            const QSizeF size = m_placeholder.deviceIndependentSize();
            QRectF target(QPointF(), size);
            target.moveCenter(inside.center());
            painter.drawPixmap(target, m_placeholder, QRectF(m_placeholder.rect()));
        }
    } else if (!m_image.isNull()) {
        const QSizeF imageSize = m_image.size();
        // Cover scales until both sides reach the area, Contain until one does. A 100x50 image in
        // 48x48 becomes 96x48, its sides cut off by the clip, or 48x24.
        QSizeF scaled =
            imageSize.scaled(inside.size(), m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding
                                                                : Qt::KeepAspectRatio);
        QRectF target(QPointF(), scaled);
        target.moveCenter(inside.center());
        QPainterPath clip;
        clip.addRoundedRect(inside, m_imageRadius, m_imageRadius);
        // The clip is saved and restored so it does not cut the outline drawn after it.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(target, m_image);
        painter.restore();
    }

    if (m_outlineWidth > 0) {
        const qreal half = m_outlineWidth / 2;
        QPainterPath line;
        line.addRoundedRect(outer.adjusted(half, half, -half, -half), m_radius - half,
                            m_radius - half);
        painter.setPen(QPen(m_outline, m_outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
    }
}
