#include "builder/widgets/icon_button.h"

#include <QKeyEvent>
#include <QPainter>

IconButton::IconButton(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(24, 24));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Assistive technology flips a checkable button's state directly (its toggle action), not
    // through a press: the flip is taken back and made a press, so the owner decides as always.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (m_showingState)
            return;
        {
            const QSignalBlocker quiet(this);
            setChecked(!checked);
        }
        click();
    });
}

void IconButton::setTip(const QString& tip) {
    setToolTip(tip);
    setAccessibleName(tip);
}

void IconButton::setOn(bool on, const QString& description) {
    m_showingState = true;
    setCheckable(true);
    setChecked(on);
    m_showingState = false;
    setAccessibleDescription(description);
}

QSize IconButton::sizeHint() const {
    return {48, 48};
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal alpha = isDown() ? 0.2 : (hasFocus() ? 0.16 : (underMouse() ? 0.1 : 0.0));
    const int d = qMin(width(), height()) - 8;
    const QRectF circleRect((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    if (alpha > 0) {
        QColor circle(Qt::white);
        circle.setAlphaF(alpha);
        painter.setPen(Qt::NoPen);
        painter.setBrush(circle);
        painter.drawEllipse(circleRect);
    }
    if (m_focusRing.isShown(this))
        FocusRing::paint(painter, circleRect, d / 2.0, Qt::white);
    QRect iconRect(QPoint(), iconSize());
    iconRect.moveCenter(rect().center());
    icon().paint(&painter, iconRect, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

bool IconButton::showsFocusRing() const {
    return m_focusRing.isShown(this);
}

void IconButton::focusInEvent(QFocusEvent* event) {
    m_focusRing.focusIn(event);
    QAbstractButton::focusInEvent(event);
}

void IconButton::mousePressEvent(QMouseEvent* event) {
    m_focusRing.pointerPressed();
    QAbstractButton::mousePressEvent(event);
}

// Enter and keypad Enter press the button, as Space does.
void IconButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The state is its owner's: a press asks for a change, setOn shows it once made.
void IconButton::nextCheckState() {}
