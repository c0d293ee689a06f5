#pragma once

#include "builder/widgets/focus_ring.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>

// A tappable tile with rounded corners that holds other widgets (laid out by the caller) and runs
// its action (clicked) on a tap anywhere on it, or on Enter, Return or Space while it has focus.
// A tap shows a ripple of the tile's shape spreading from where it landed.
class InkTile final : public QAbstractButton {
    Q_OBJECT
public:
    explicit InkTile(QWidget* parent = nullptr);

    void setFillColor(const QColor& color);
    QColor fillColor() const;
    void setOutlineColor(const QColor& color);
    QColor outlineColor() const;
    void setRippleColor(const QColor& color);
    // The ring that shows the keyboard focus, drawn over the outline.
    void setFocusRingColor(const QColor& color);
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const;

    // True while a ripple is spreading or fading.
    bool isRippling() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void startRipple(const QPointF& origin);

    QColor m_fill = Qt::transparent;
    QColor m_outline = Qt::transparent;
    QColor m_ripple = QColor(0, 0, 0, 31);
    qreal m_radius = 12;
    QColor m_focusRingColour = Qt::black;
    FocusRing m_focusRing;
    QPointF m_rippleOrigin;
    QVariantAnimation m_rippleAnimation;
};
