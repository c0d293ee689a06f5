#pragma once

#include <QColor>
#include <QRectF>

class QFocusEvent;
class QPainter;
class QWidget;

// The ring a control draws while it holds the keyboard focus, so that a keyboard user sees where
// they are. A focus that a pointer press gave shows no ring (the user knows where they clicked);
// one that comes back with the window keeps the look it had.
class FocusRing final {
public:
    static constexpr qreal width = 2;

    void focusIn(const QFocusEvent* event);
    void pointerPressed();
    bool isShown(const QWidget* control) const;

    // A ring `width` wide lying just inside `outline`, its corners rounded at `radius`.
    static void paint(QPainter& painter, const QRectF& outline, qreal radius, const QColor& colour);

private:
    bool m_fromKeyboard = true;
};
