#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// A fixed box that shows an image scaled by a fit rule (cover: fills the inside, centred, the
// overflow cut off; contain: the whole image inside), clipped to rounded corners, over a fill with
// a rounded outline. Without an image it shows a centred placeholder picture, or nothing.
class RoundedImageBox final : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };

    explicit RoundedImageBox(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const;
    void setPlaceholder(const QPixmap& placeholder);
    // Shows the placeholder (true) or the image (false).
    void showPlaceholder(bool show);
    bool isShowingPlaceholder() const;

    void setFit(Fit fit);
    void setFillColor(const QColor& color);
    void setOutline(const QColor& color, qreal width);
    void setCornerRadius(qreal outlineRadius, qreal imageRadius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QPixmap m_placeholder;
    bool m_showPlaceholder = true;
    Fit m_fit = Fit::Cover;
    QColor m_fill = Qt::white;
    QColor m_outline = Qt::transparent;
    qreal m_outlineWidth = 1;
    qreal m_radius = 8;
    qreal m_imageRadius = 7;
};
