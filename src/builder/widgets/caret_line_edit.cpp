#include "builder/widgets/caret_line_edit.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// The application's style, but for a caret of no width.
class NoCaretStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

constexpr int caretWidth = 1;

// One for every such edit of the run: making a style is not cheap, and the first frame waits.
QStyle* noCaretStyle() {
    static QPointer<NoCaretStyle> style;
    if (!style) {
        style = new NoCaretStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

CaretLineEdit::CaretLineEdit(QWidget* parent)
    : QLineEdit(parent) {
    setStyle(noCaretStyle());
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        update();
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, &CaretLineEdit::restartBlink);
    connect(this, &QLineEdit::textChanged, this, &CaretLineEdit::restartBlink);
    connect(this, &QLineEdit::selectionChanged, this, [this] { update(); });
}

CaretLineEdit::~CaretLineEdit() = default;

QColor CaretLineEdit::caretColor() const {
    return QApplication::palette(this).color(QPalette::Active, QPalette::Highlight);
}

bool CaretLineEdit::isCaretShown() const {
    return hasFocus() && !hasSelectedText() && !isReadOnly() && m_blinkOn;
}

void CaretLineEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!isCaretShown())
        return;
    QPainter(this).fillRect(caretRect(), caretColor());
}

// cursorRect() is a few pixels wide round the insertion point; the caret is its middle line.
QRect CaretLineEdit::caretRect() const {
    const QRect around = cursorRect();
    return QRect(around.center().x(), around.top(), caretWidth, around.height());
}

void CaretLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    restartBlink();
}

void CaretLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_blink.stop();
    update();
}

// Shown at once after every move or edit, then blinking at the system's rate (none when zero).
void CaretLineEdit::restartBlink() {
    m_blinkOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2);
    else
        m_blink.stop();
    update();
}
