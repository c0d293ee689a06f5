#pragma once

#include <QAbstractButton>
#include <QColor>

// A round, borderless button showing one icon, with a tooltip that is also its accessible name.
// Hover, press and focus are shown by a circle of the icon's colour behind it.
class IconButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit IconButton(QWidget* parent = nullptr);

    void setTip(const QString& tip);
    void setHighlightColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_highlight = Qt::white;
};
