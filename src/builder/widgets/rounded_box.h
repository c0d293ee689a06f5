#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// A box with a fill, an outline of a given width and rounded corners, holding one child inset by
// the outline's width plus a padding.
class RoundedBox final : public QWidget {
    Q_OBJECT
public:
    explicit RoundedBox(QWidget* parent = nullptr);

    void setChild(QWidget* child);
    void setFillColor(const QColor& color);
    QColor fillColor() const;
    void setOutline(const QColor& color, qreal width);
    QColor outlineColor() const;
    void setCornerRadius(qreal radius);
    void setPadding(int padding);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();

    QVBoxLayout* m_layout;
    QColor m_fill = Qt::transparent;
    QColor m_outline = Qt::transparent;
    qreal m_outlineWidth = 0;
    qreal m_radius = 0;
    int m_padding = 0;
};
