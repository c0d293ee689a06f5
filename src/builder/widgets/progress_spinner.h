#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

// A circular progress spinner of indeterminate progress: an arc that turns and breathes. It turns
// only while shown, so a hidden spinner costs nothing.
class ProgressSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(QWidget* parent = nullptr);

    QColor color() const;
    void setColor(const QColor& color);
    qreal strokeWidth() const;
    void setStrokeWidth(qreal width);
    bool isSpinning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color = Qt::white;
    qreal m_strokeWidth = 4;
    QVariantAnimation m_turn;
};
