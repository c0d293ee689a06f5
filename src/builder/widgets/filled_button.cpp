/*
 * Draws a rounded, filled button whose leading picture (the icon, or a borrowed child widget) and
 * label are centred together. layoutContent computes the leading and label rectangles in
 * left-to-right terms, mirrors them for the layout direction and caches them. It reruns on every
 * resize, label, leading-widget, font or direction change, and paintEvent only draws into those
 * cached rectangles. Pressed, focused or hovered states tint the fill with the foreground colour,
 * and a FocusRing decides whether the focus ring shows.
 */
#include "builder/widgets/filled_button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {
constexpr int kGap = 8;
constexpr int kPadding = 24;
} // namespace

FilledButton::FilledButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(24, 24));
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

void FilledButton::setColors(const QColor& background, const QColor& foreground) {
    // Skips the repaint when both colours are unchanged.
    if (background == m_background && foreground == m_foreground)
        return;
    m_background = background;
    m_foreground = foreground;
    update();
}

QColor FilledButton::backgroundColor() const {
    return m_background;
}

QColor FilledButton::shownBackground() const {
    return isEnabled() ? m_background : palette().color(QPalette::Disabled, QPalette::Button);
}

QColor FilledButton::shownForeground() const {
    return isEnabled() ? m_foreground : palette().color(QPalette::Disabled, QPalette::ButtonText);
}

void FilledButton::setCornerRadius(qreal radius) {
    m_radius = radius;
    update();
}

void FilledButton::setLabel(const QString& label) {
    if (label == text())
        return;
    setText(label);
    layoutContent();
    update();
}

void FilledButton::setLeadingWidget(QWidget* widget) {
    if (widget == m_leading)
        return;
    // The old widget is only hidden and stays a child of this button; the caller keeps ownership
    // of it.
    if (m_leading)
        m_leading->hide();
    m_leading = widget;
    if (widget) {
        widget->setParent(this);
        // So presses on a spinner or similar pass through and still reach the button.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->show();
    }
    layoutContent();
    update();
}

QWidget* FilledButton::leadingWidget() const {
    return m_leading;
}

QRect FilledButton::leadingRect() const {
    return m_leadingRect;
}

QRect FilledButton::labelRect() const {
    return m_labelRect;
}

QSize FilledButton::sizeHint() const {
    const QSize lead = leadingSize();
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return {kPadding * 2 + lead.width() + kGap + textWidth,
            qMax(lead.height(), fontMetrics().height()) + 24};
}

void FilledButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, shownBackground());
    if (isEnabled()) {
        QColor overlay = m_foreground;
        // The strongest state wins: pressed 0.16, else focused 0.12, else hovered 0.08, else no
        // tint.
        const qreal alpha = isDown() ? 0.16 : (hasFocus() ? 0.12 : (underMouse() ? 0.08 : 0.0));
        overlay.setAlphaF(alpha);
        painter.fillPath(shape, overlay);
        // Inset 3 px with a radius 3 smaller, so the ring follows the button's corners.
        if (m_focusRing.isShown(this))
            FocusRing::paint(painter, QRectF(rect()).adjusted(3, 3, -3, -3), m_radius - 3,
                             m_foreground);
    }

    // A leading widget replaces the icon and paints itself as a child.
    if (!m_leading && !icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        icon().paint(&painter, m_leadingRect, Qt::AlignCenter, mode);
    }
    painter.setPen(shownForeground());
    painter.setFont(font());
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(m_labelRect), text(), option);
}

void FilledButton::resizeEvent(QResizeEvent*) {
    layoutContent();
}

void FilledButton::changeEvent(QEvent* event) {
    // Font changes alter the text metrics that size the label rectangle.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        layoutContent();
    QAbstractButton::changeEvent(event);
}

void FilledButton::layoutContent() {
    const QSize lead = leadingSize();
    // The label width is capped at what the padding, picture and gap leave, and never drops below
    // 0. Example: width 200, a 24 px icon and text 60 wide give min(62, 120) = 62 and total 94.
    // Start is then 53, so the icon sits at x 53 and the label at 85.
    const int textWidth = qMin(fontMetrics().horizontalAdvance(text()) + 2,
                               qMax(0, width() - 2 * kPadding - lead.width() - kGap));
    const int total = lead.width() + kGap + textWidth;
    const int start = (width() - total) / 2;
    const int centreY = height() / 2;
    const QRect logicalLead(start, centreY - lead.height() / 2, lead.width(), lead.height());
    const int textHeight = fontMetrics().height();
    const QRect logicalLabel(start + lead.width() + kGap, centreY - textHeight / 2, textWidth,
                             textHeight);
    m_leadingRect = QStyle::visualRect(layoutDirection(), rect(), logicalLead);
    m_labelRect = QStyle::visualRect(layoutDirection(), rect(), logicalLabel);
    if (m_leading)
        m_leading->setGeometry(m_leadingRect);
}

QSize FilledButton::leadingSize() const {
    // A widget of fixed size is laid out at that size: its size hint may well be larger.
    if (m_leading)
        return m_leading->sizeHint()
            .expandedTo(m_leading->minimumSize())
            .boundedTo(m_leading->maximumSize());
    return icon().isNull() ? QSize(0, 0) : iconSize();
}

bool FilledButton::showsFocusRing() const {
    return m_focusRing.isShown(this);
}

void FilledButton::focusInEvent(QFocusEvent* event) {
    m_focusRing.focusIn(event);
    QAbstractButton::focusInEvent(event);
}

void FilledButton::mousePressEvent(QMouseEvent* event) {
    m_focusRing.pointerPressed();
    QAbstractButton::mousePressEvent(event);
}

void FilledButton::keyPressEvent(QKeyEvent* event) {
    // Return and Enter click once per press, ignoring auto-repeat. The event is accepted even
    // while disabled, so it does not travel on to the parent.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    // Other keys, Space among them, are handled by QAbstractButton.
    QAbstractButton::keyPressEvent(event);
}
