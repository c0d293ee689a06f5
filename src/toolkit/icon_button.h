#pragma once

#include <QAbstractButton>

// A round, borderless button showing one icon, with a tooltip that is also its accessible name.
// Hover, press and focus are shown by a white circle behind it, the colour of the icons on the
// top bar where these buttons sit.
class IconButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit IconButton(QWidget* parent = nullptr);

    void setTip(const QString& tip);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
