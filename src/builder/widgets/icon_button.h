#pragma once

#include "builder/widgets/focus_ring.h"

#include <QAbstractButton>

// A round, borderless button showing one icon, with a tooltip that is also its accessible name.
// Hover and press are shown by a white circle behind it, the colour of the icons on the top bar
// where these buttons sit; the keyboard focus by a white ring round it.
// A button that stands for an on/off choice tells its state (setOn): checked while on, with a
// description naming the state; its presses leave the state to its owner.
class IconButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit IconButton(QWidget* parent = nullptr);

    void setTip(const QString& tip);
    void setOn(bool on, const QString& description);
    // Whether it shows the focus ring now: it has the focus, and the focus came by the keyboard.
    bool showsFocusRing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override;

private:
    FocusRing m_focusRing;
    bool m_showingState = false;
};
