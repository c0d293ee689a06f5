/*
 * Shows a log in a scroll area whose resting position is the bottom. The text lives in a
 * QTextDocument that relayout reflows to the viewport width, and the vertical scroll bar ranges
 * over how far the padded text overflows the viewport. textRect turns the scroll value into where
 * the document is drawn, so scrolling only repaints. setText and resizeEvent note whether the view
 * was at its origin before reflowing and, if so, jump to the new maximum. A private accessible
 * interface exposes the whole text as read-only, and setText announces each change through it.
 */
#include "builder/widgets/bottom_anchored_log_view.h"

#include "builder/widgets/emoji_text.h"

#include "builder/widgets/focus_ring.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The log as assistive technology reads it: a read-only, multi-line text.
class LogViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // Reports the view as EditableText so assistive tools treat it as text; state then marks it
    // read-only and multi-line.
    explicit LogViewAccessible(BottomAnchoredLogView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // The log itself is the Value, and while the log is empty the placeholder serves as the
    // Description.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return shown();
        if (kind == QAccessible::Description && shown().isEmpty())
            return view()->placeholderText();
        return QAccessibleWidget::text(kind);
    }

    // QAccessibleTextInterface: the text can be read, not selected or changed.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // Offsets are UTF-16 positions in the log text, and mid clips a range that runs past its end.
    QString text(int startOffset, int endOffset) const override {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One attribute run with no attributes, covering the whole text.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    const BottomAnchoredLogView* view() const {
        return static_cast<const BottomAnchoredLogView*>(widget());
    }
    QString shown() const { return view()->text(); }
};

// Factory for QAccessible: it answers only for this class, matched by name, and returns null for
// every other, so other widgets keep their usual interfaces.
QAccessibleInterface* logViewAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("BottomAnchoredLogView"))
        return new LogViewAccessible(static_cast<BottomAnchoredLogView*>(object));
    return nullptr;
}

} // namespace

BottomAnchoredLogView::BottomAnchoredLogView(QWidget* parent)
    : QAbstractScrollArea(parent) {
    // The static initialiser runs once per process, so only the first view constructed installs
    // the factory, however many are created.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&logViewAccessible);
        return true;
    }();
    (void)accessibleInstalled;
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not focusable by default. An owner that grants a focus policy gets keyboard scrolling and
    // the focus ring.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    m_font = font();
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
    applyTextDirection();
    verticalScrollBar()->setSingleStep(20);
}

QString BottomAnchoredLogView::text() const {
    return m_text;
}

void BottomAnchoredLogView::setText(const QString& text) {
    if (text == m_text)
        return;
    // Read before the reflow below changes the scroll range. Otherwise a view that was at the
    // bottom would test as scrolled up once the text grows.
    const bool atOrigin = isAtOrigin();
    const QString before = m_text;
    m_text = text;
    // The log ends each line with a line feed; that last one opens no line of its own.
    QString shown = text;
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    m_document.setPlainText(shown);
    // Must follow setPlainText, which replaces the content that the emoji formats are applied to.
    emoji_text::applyTo(m_document);
    relayout();
    if (atOrigin)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
    announceChange(before);
}

// Lines added at the end are told as inserted text, which screen readers speak; any other change
// as the whole text replaced.
void BottomAnchoredLogView::announceChange(const QString& before) {
    if (!QAccessible::isActive())
        return;
    // Example: before "a\n" and after "a\nb\n" send an insertion of "b\n" at offset 2. Trimming or
    // rewriting earlier lines sends a full update from offset 0.
    if (m_text.startsWith(before)) {
        QAccessibleTextInsertEvent inserted(this, int(before.size()), m_text.mid(before.size()));
        QAccessible::updateAccessibility(&inserted);
    } else {
        QAccessibleTextUpdateEvent replaced(this, 0, before, m_text);
        QAccessible::updateAccessibility(&replaced);
    }
}

QString BottomAnchoredLogView::placeholderText() const {
    return m_placeholder;
}

void BottomAnchoredLogView::setPlaceholderText(const QString& text) {
    m_placeholder = text;
    viewport()->update();
}

void BottomAnchoredLogView::setTextColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    viewport()->update();
}

QColor BottomAnchoredLogView::textColor() const {
    return m_color;
}

void BottomAnchoredLogView::setTextFont(const QFont& font, qreal lineHeightFactor) {
    m_font = font;
    m_lineHeightFactor = lineHeightFactor;
    relayout();
}

QFont BottomAnchoredLogView::textFont() const {
    return m_font;
}

qreal BottomAnchoredLogView::lineHeight() const {
    // A font given in points reports pixelSize -1, so the rendered size from QFontInfo is used
    // instead. Example: 16 px at the default factor 1.6 gives 25.6 px lines.
    const qreal size = m_font.pixelSize() > 0 ? m_font.pixelSize() : QFontInfo(m_font).pixelSize();
    return size * m_lineHeightFactor;
}

void BottomAnchoredLogView::setPadding(int padding) {
    m_padding = padding;
    relayout();
}

bool BottomAnchoredLogView::isAtOrigin() const {
    // Also true when nothing overflows, since the range is then 0 to 0.
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

QRectF BottomAnchoredLogView::textRect() const {
    if (m_text.isEmpty())
        return {};
    const qreal height = documentHeight();
    const qreal viewHeight = viewport()->height();
    // Text that fits with its padding sits against the bottom padding: viewport 200, padding 12
    // and height 100 give top 88. Text that overflows is offset by the scroll value: with height
    // 300 the maximum is 124, so top is -112 and the text still ends at 188, 12 above the bottom.
    const qreal top = height + 2 * m_padding <= viewHeight
                          ? viewHeight - m_padding - height
                          : m_padding - verticalScrollBar()->value();
    return QRectF(m_padding, top, m_document.textWidth(), height);
}

void BottomAnchoredLogView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_focusRing.isShown(this))
        FocusRing::paint(painter, QRectF(viewport()->rect()).adjusted(3, 3, -3, -3), 8, m_color);
    // Empty text draws the wrapped, centred placeholder across the viewport at 30% of the text
    // colour's alpha, instead of the document.
    if (m_text.isEmpty()) {
        QColor faded = m_color;
        faded.setAlphaF(m_color.alphaF() * 0.3);
        painter.setPen(faded);
        painter.setFont(font());
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(layoutDirection());
        option.setWrapMode(QTextOption::WordWrap);
        painter.drawText(QRectF(viewport()->rect()).adjusted(m_padding, 0, -m_padding, 0),
                         m_placeholder, option);
        return;
    }
    const QRectF area = textRect();
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, m_color);
    // The clip is in the translated coordinates: starting at -top, it covers exactly the visible
    // viewport.
    context.clip = QRectF(QPointF(0, -area.top()), QSizeF(viewport()->size()));
    m_document.documentLayout()->draw(&painter, context);
}

void BottomAnchoredLogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // On a direction change, the document's default option and block formats are rebuilt before
    // repainting.
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyTextDirection();
        relayout();
        viewport()->update();
    }
}

void BottomAnchoredLogView::focusInEvent(QFocusEvent* event) {
    m_focusRing.focusIn(event);
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void BottomAnchoredLogView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void BottomAnchoredLogView::mousePressEvent(QMouseEvent* event) {
    m_focusRing.pointerPressed();
    QAbstractScrollArea::mousePressEvent(event);
    viewport()->update();
}

void BottomAnchoredLogView::resizeEvent(QResizeEvent* event) {
    // Captured before the base class handles the resize and relayout recomputes the range, for the
    // same reason as in setText.
    const bool atOrigin = isAtOrigin();
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    if (atOrigin)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The viewport is not scrolled by pixels. paintEvent reads the scroll value through textRect, so a
// repaint is all a scroll needs.
void BottomAnchoredLogView::scrollContentsBy(int, int) {
    viewport()->update();
}

void BottomAnchoredLogView::applyTextDirection() {
    // A text option takes the application's direction (left to right) unless told otherwise. The
    // lines run in the view's direction instead, whatever letters they hold, so that in a
    // right-to-left form the bullet and the symbol stand at the right and the Arabic halves around
    // a Latin name keep their order.
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document.setDefaultTextOption(option);
}

// Reapplies the font and a fixed line height to every block on each call, so blocks created by
// setPlainText get them too.
void BottomAnchoredLogView::relayout() {
    m_document.setDefaultFont(m_font);
    QTextCursor cursor(&m_document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    format.setLineHeight(lineHeight(), QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    m_document.setTextWidth(qMax(0, viewport()->width() - 2 * m_padding));

    // Content is the document plus top and bottom padding. The range is how far it exceeds the
    // viewport, 0 when it fits or the text is empty.
    const int content = m_text.isEmpty() ? 0 : qCeil(documentHeight()) + 2 * m_padding;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, qMax(0, content - viewport()->height()));
}

qreal BottomAnchoredLogView::documentHeight() const {
    return m_document.documentLayout()->documentSize().height();
}
