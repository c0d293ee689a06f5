/*
 * Composes a child line edit with a hand-painted outline, prefix icon and floating label. Geometry
 * is worked out in logical coordinates from the start edge and mirrored by visual() for
 * right-to-left layouts. A float value from 0 to 1, animated by updateFloat when focus or text
 * changes, interpolates the label's position and size and the width of the outline gap.
 * pushToController and pullFromController copy text, caret and selection between the edit and the
 * bound controller, and m_syncing stops each direction from setting off the other.
 */
#include "builder/widgets/outlined_text_field.h"

#include "builder/widgets/caret_line_edit.h"
#include "builder/widgets/text_editing_controller.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// Geometry in logical pixels, measured from the start edge.
constexpr int kHeight = 64;
constexpr int kOutlineTop = 8; // the floated label is centred on this line
constexpr int kIconZone = 48;  // the prefix icon is centred in it
constexpr int kIconSize = 24;
constexpr int kEndPadding = 14;
constexpr int kStartPaddingNoIcon = 14;
// The floated label's text starts kGapPadding after this, at x = 16.
constexpr int kFloatedStart = 12; // where the gap in the outline begins
constexpr int kGapPadding = 4;
constexpr int kLabelSize = 16;
constexpr int kFloatedLabelSize = 12;
constexpr int kTextSize = 16;

// Linear interpolation: t = 0 gives a and t = 1 gives b; between 16 and 12, t = 0.5 gives 14.
qreal lerp(qreal a, qreal b, qreal t) {
    return a + (b - a) * t;
}

} // namespace

OutlinedTextField::OutlinedTextField(QWidget* parent)
    : QWidget(parent)
    , m_edit(new CaretLineEdit(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // Focusing the field focuses the edit, and hasFocusInside asks the edit, so focus is tracked
    // in one place.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);

    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = m_edit->font();
    font.setPixelSize(kTextSize);
    m_edit->setFont(font);
    QPalette palette = m_edit->palette();
    // A transparent base lets the outline and label painted by this widget show behind the edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    // With AlignAbsolute, AlignRight is the physical right edge whichever the layout direction.
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // The filter picks up the edit's focus changes, which move the label and recolour the outline.
    m_edit->installEventFilter(this);

    m_floatAnimation.setDuration(150);
    m_floatAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_floatAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_float = v.toReal();
        update();
    });
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        pushToController();
        updateFloat(true);
    });
    connect(m_edit, &QLineEdit::cursorPositionChanged, this, [this] { pushToController(); });
    connect(m_edit, &QLineEdit::selectionChanged, this, [this] { pushToController(); });
    // The edit needs a position before the first resize event arrives.
    layoutEdit();
}

void OutlinedTextField::bind(TextEditingController* controller) {
    // Every connection from the old controller to this field is dropped, so its changes are no
    // longer pulled in.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (!controller)
        return;
    connect(controller, &TextEditingController::changed, this, [this] { pullFromController(); });
    // Pulls at once so that the field shows what the model already holds.
    pullFromController();
}

TextEditingController* OutlinedTextField::controller() const {
    return m_controller;
}

QString OutlinedTextField::labelText() const {
    return m_label;
}

void OutlinedTextField::setLabelText(const QString& label) {
    if (label == m_label)
        return;
    m_label = label;
    // The label also serves as the edit's accessible name.
    m_edit->setAccessibleName(label);
    update();
}

void OutlinedTextField::setPrefixIcon(MaterialIcon icon, const QColor& color) {
    m_hasPrefix = true;
    m_prefix = icon;
    m_prefixColor = color;
    layoutEdit();
    update();
}

void OutlinedTextField::setTextColor(const QColor& color) {
    QPalette palette = m_edit->palette();
    if (palette.color(QPalette::Text) == color)
        return;
    palette.setColor(QPalette::Text, color);
    m_edit->setPalette(palette);
}

void OutlinedTextField::setCornerRadius(qreal radius) {
    m_radius = radius;
    update();
}

void OutlinedTextField::setValidator(const QValidator* validator) {
    m_edit->setValidator(validator);
}

QLineEdit* OutlinedTextField::lineEdit() const {
    return m_edit;
}

bool OutlinedTextField::isLabelFloating() const {
    // This reports the target, not m_float, so it turns true as soon as the label starts to move.
    return m_floatTarget;
}

QRect OutlinedTextField::prefixIconRect() const {
    if (!m_hasPrefix)
        return {};
    // Centred on the outline box, not the whole widget: at height 64 the box spans 8 to 64, so the
    // centre is 36 and the icon's top is 24.
    const int centreY = int(outlineRect().center().y());
    return visual(
        QRect((kIconZone - kIconSize) / 2, centreY - kIconSize / 2, kIconSize, kIconSize));
}

QRectF OutlinedTextField::labelRect() const {
    return visual(logicalLabelRect(m_float));
}

QColor OutlinedTextField::labelColor() const {
    return hasFocusInside() ? palette().color(QPalette::Highlight)
                            : palette().color(QPalette::PlaceholderText);
}

QColor OutlinedTextField::outlineColor() const {
    if (hasFocusInside())
        return palette().color(QPalette::Highlight);
    return m_hovered ? palette().color(QPalette::WindowText)
                     : palette().color(QPalette::PlaceholderText);
}

QSize OutlinedTextField::sizeHint() const {
    return {320, kHeight};
}

QSize OutlinedTextField::minimumSizeHint() const {
    // 48 for the icon zone, 14 for end padding and 40 for the text: 102 in all.
    return {kIconZone + kEndPadding + 40, kHeight};
}

void OutlinedTextField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The outline, with a gap for the label as it floats onto it.
    const bool focused = hasFocusInside();
    // The outline thickens to 2 pixels under focus; the sides and bottom are inset by half the pen
    // so that the stroke stays inside the widget.
    const qreal width = focused ? 2.0 : 1.0;
    const QRectF outline = outlineRect().adjusted(width / 2, 0, -width / 2, -width / 2);
    QPainterPath path;
    path.addRoundedRect(outline, m_radius, m_radius);
    painter.save();
    if (m_float > 0 && !m_label.isEmpty()) {
        const QRectF floated = logicalLabelRect(1.0);
        // The gap opens in step with the float; a 60-pixel floated label gives a gap of 68 at
        // float 1 and 34 at float 0.5.
        const qreal gapWidth = (floated.width() + 2 * kGapPadding) * m_float;
        // The gap runs from the top of the widget to just below the top stroke, so it cuts through
        // the whole stroke at either width.
        QRectF gap(kFloatedStart, 0, gapWidth, kOutlineTop + width + 1);
        QPainterPath clip;
        clip.addRect(QRectF(rect()));
        QPainterPath cut;
        cut.addRect(visual(gap));
        // The clip is the widget minus the gap; it is undone by the restore before the icon and
        // label are drawn.
        painter.setClipPath(clip.subtracted(cut));
    }
    painter.setPen(QPen(outlineColor(), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();

    if (m_hasPrefix) {
        const QRect iconRect = prefixIconRect();
        painter.drawPixmap(iconRect,
                           iconPixmap(m_prefix, kIconSize, m_prefixColor, devicePixelRatioF()));
    }

    if (!m_label.isEmpty()) {
        painter.setFont(labelFont(m_float));
        painter.setPen(labelColor());
        // The label is aligned to the start edge, and AlignAbsolute makes AlignRight mean the
        // physical right edge under right-to-left.
        const Qt::Alignment align =
            (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignAbsolute | Qt::AlignVCenter;
        QTextOption option(align);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(layoutDirection());
        painter.drawText(labelRect(), m_label, option);
    }
}

void OutlinedTextField::resizeEvent(QResizeEvent*) {
    // The edit's width follows the field's width.
    layoutEdit();
}

void OutlinedTextField::changeEvent(QEvent* event) {
    // A direction change mirrors the edit's place, and a font change can change the height the
    // edit asks for.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        layoutEdit();
    QWidget::changeEvent(event);
}

void OutlinedTextField::mousePressEvent(QMouseEvent* event) {
    // A press anywhere on the field, even outside the edit, gives the edit the focus with the
    // mouse reason.
    m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void OutlinedTextField::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void OutlinedTextField::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

bool OutlinedTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Focus entering or leaving the edit changes the float target and the outline's colour and
        // width.
        updateFloat(true);
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void OutlinedTextField::layoutEdit() {
    const QRectF outline = outlineRect();
    const int start = m_hasPrefix ? kIconZone : kStartPaddingNoIcon;
    // At least 24 pixels tall and centred on the outline box: with an outline centre of 36 and a
    // height of 24, the top is at 24.
    const int editHeight = qMax(m_edit->sizeHint().height(), kTextSize + 8);
    const int top = int(outline.center().y()) - editHeight / 2;
    m_edit->setGeometry(
        visual(QRect(start, top, qMax(0, width() - start - kEndPadding), editHeight)));
}

void OutlinedTextField::updateFloat(bool animate) {
    const bool target = hasFocusInside() || !m_edit->text().isEmpty();
    // Repeated calls with an unchanged target return early, whether the animation is heading there
    // or the float is already there, so the animation is never restarted needlessly.
    if (target == m_floatTarget && (m_floatAnimation.state() == QAbstractAnimation::Running ||
                                    m_float == (target ? 1.0 : 0.0)))
        return;
    m_floatTarget = target;
    m_floatAnimation.stop();
    // When hidden, or when no animation is wanted, the float jumps straight to its end.
    if (!animate || !isVisible()) {
        m_float = target ? 1.0 : 0.0;
        update();
        return;
    }
    // Starting from the current m_float lets a reversal partway through continue smoothly from
    // where the label is.
    m_floatAnimation.setStartValue(m_float);
    m_floatAnimation.setEndValue(target ? 1.0 : 0.0);
    m_floatAnimation.start();
}

void OutlinedTextField::pushToController() {
    // While the flag is set, signals raised by the edit in response to setText, and any changed
    // signal the controller emits back, are ignored.
    if (m_syncing || !m_controller)
        return;
    m_syncing = true;
    m_controller->setText(m_edit->text());
    // No selection is sent as a start of -1 with a length of 0.
    const int selectionStart = m_edit->hasSelectedText() ? m_edit->selectionStart() : -1;
    const int selectionLength = m_edit->hasSelectedText() ? m_edit->selectionLength() : 0;
    m_controller->setSelection(m_edit->cursorPosition(), selectionStart, selectionLength);
    m_syncing = false;
}

void OutlinedTextField::pullFromController() {
    if (m_syncing || !m_controller)
        return;
    // Only a difference in text is applied; the caret is then taken from the model, clamped to the
    // edit's text, so a model caret of 10 on a kept text of 6 becomes 6.
    if (m_edit->text() != m_controller->text()) {
        m_syncing = true;
        m_edit->setText(m_controller->text());
        m_edit->setCursorPosition(qMin(m_controller->cursorPosition(), int(m_edit->text().size())));
        m_syncing = false;
        // The field's filter may have kept less than the model was given.
        if (m_edit->text() != m_controller->text())
            pushToController();
    }
    // The float is updated even when the text matches, as it is when binding.
    updateFloat(true);
}

QRectF OutlinedTextField::outlineRect() const {
    // The outline box starts kOutlineTop below the widget's top, which leaves room above it for
    // the floated label centred on y = 8.
    return QRectF(0, kOutlineTop, width(), height() - kOutlineTop);
}

QRectF OutlinedTextField::logicalLabelRect(qreal t) const {
    const QFontMetricsF inside(labelFont(0));
    const QFontMetricsF floated(labelFont(1));
    const qreal insideStart = m_hasPrefix ? kIconZone : kStartPaddingNoIcon;
    // The start moves from 48 with an icon (14 without) to 16, and the centre moves from the
    // outline's centre to the outline's top line.
    const qreal start = lerp(insideStart, kFloatedStart + kGapPadding, t);
    const qreal lineHeight = lerp(inside.height(), floated.height(), t);
    const qreal centreY = lerp(outlineRect().center().y(), kOutlineTop, t);
    const qreal available = width() - start - kEndPadding;
    const qreal textWidth =
        t >= 1.0 ? floated.horizontalAdvance(m_label)
                 : lerp(inside.horizontalAdvance(m_label), floated.horizontalAdvance(m_label), t);
    // One pixel of slack is added, and the width is capped at the space left before the end
    // padding.
    return QRectF(start, centreY - lineHeight / 2, qMin(available, textWidth + 1), lineHeight);
}

QFont OutlinedTextField::labelFont(qreal t) const {
    QFont font = this->font();
    // 16 pixels inside, 12 floated and 14 at t = 0.5, rounded to whole pixel sizes.
    font.setPixelSize(qRound(lerp(kLabelSize, kFloatedLabelSize, t)));
    return font;
}

QRect OutlinedTextField::visual(const QRect& logical) const {
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

QRectF OutlinedTextField::visual(const QRectF& logical) const {
    if (layoutDirection() == Qt::LeftToRight)
        return logical;
    // Mirrored across the widget's width: at width 320, x 16 and width 60 become x 244.
    return QRectF(width() - logical.x() - logical.width(), logical.y(), logical.width(),
                  logical.height());
}

bool OutlinedTextField::hasFocusInside() const {
    return m_edit->hasFocus();
}
