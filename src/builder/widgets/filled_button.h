#pragma once

#include "builder/widgets/focus_ring.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

// A filled button with rounded corners and centred content: a leading picture (its icon, or a
// widget such as a spinner put in its place) before its label, in the layout's direction. While
// disabled it is drawn in the palette's disabled colours. Space, Enter and keypad Enter press it;
// the keyboard focus shows as a ring in the content's colour just inside its edge.
class FilledButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit FilledButton(QWidget* parent = nullptr);

    void setColors(const QColor& background, const QColor& foreground);
    QColor backgroundColor() const;
    // The colours drawn now: the button's own while enabled, the disabled ones otherwise.
    QColor shownBackground() const;
    QColor shownForeground() const;
    void setCornerRadius(qreal radius);
    void setLabel(const QString& label);
    // A widget shown where the icon goes, instead of the icon; nullptr shows the icon again.
    // The button does not own it.
    void setLeadingWidget(QWidget* widget);
    QWidget* leadingWidget() const;
    // Where the leading picture and the label are drawn, in the button's coordinates.
    QRect leadingRect() const;
    QRect labelRect() const;
    // Whether it shows the focus ring now: it has the focus, and the focus came by the keyboard.
    bool showsFocusRing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutContent();
    QSize leadingSize() const;

    QColor m_background = Qt::blue;
    QColor m_foreground = Qt::white;
    qreal m_radius = 12;
    QPointer<QWidget> m_leading;
    QRect m_leadingRect;
    QRect m_labelRect;
    FocusRing m_focusRing;
};
