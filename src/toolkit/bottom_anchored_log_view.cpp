/*
 * Shows a plain-text log in a scroll area: text shorter than the view sits against its bottom, and
 * the scroll position stays at the end while the reader is there. The text lives in a private
 * QTextDocument, and setText, setTextFont, setPadding, resizes and direction changes all pass
 * through relayout(), which reapplies the font, a fixed line height and the width, then sets the
 * scroll bar's range from the document's height. Painting starts at textRect()'s top, which
 * anchors short text to the bottom or follows the scroll value for long text; an empty log paints
 * the faded placeholder instead.
 */
#include "toolkit/bottom_anchored_log_view.h"

#include "toolkit/emoji_text.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

BottomAnchoredLogView::BottomAnchoredLogView(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
    // Read before the text changes: a reader at the end, which includes a log too short to scroll,
    // is put back at the new maximum once relayout has grown the range.
    const bool atOrigin = isAtOrigin();
    m_text = text;
    // The log ends each line with a line feed; that last one opens no line of its own.
    QString shown = text;
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    m_document.setPlainText(shown);
    emoji_text::applyTo(m_document);
    // Needed after every setPlainText, which replaces the blocks and so drops the fixed line
    // height merged into their formats.
    relayout();
    if (atOrigin)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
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
    const qreal size = m_font.pixelSize() > 0 ? m_font.pixelSize() : QFontInfo(m_font).pixelSize();
    return size * m_lineHeightFactor;
}

void BottomAnchoredLogView::setPadding(int padding) {
    m_padding = padding;
    relayout();
}

bool BottomAnchoredLogView::isAtOrigin() const {
    // Also true for a range of 0 to 0, so a log that starts short counts as at the end and keeps
    // following new lines once it overflows.
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

QRectF BottomAnchoredLogView::textRect() const {
    if (m_text.isEmpty())
        return {};
    const qreal height = documentHeight();
    const qreal viewHeight = viewport()->height();
    // For example, with padding 8 in a view 300 high, a document 100 high fits (116), so top is
    // 300 - 8 - 100 = 192 and the text hugs the bottom; a document 500 high scrolls, and at the
    // maximum value 216 its top is -208, so the last line ends 8 px above the bottom.
    const qreal top = height + 2 * m_padding <= viewHeight
                          ? viewHeight - m_padding - height
                          : m_padding - verticalScrollBar()->value();
    return QRectF(m_padding, top, m_document.textWidth(), height);
}

void BottomAnchoredLogView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_text.isEmpty()) {
        QColor faded = m_color;
        // The placeholder is drawn at 30% of the text colour's opacity, in the widget's own font
        // rather than the log's font.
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
    // The clip is in translated coordinates and covers the viewport's visible rows, so lines
    // scrolled out of view are not drawn.
    context.clip = QRectF(QPointF(0, -area.top()), QSizeF(viewport()->size()));
    m_document.documentLayout()->draw(&painter, context);
}

void BottomAnchoredLogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyTextDirection();
        relayout();
        viewport()->update();
    }
}

void BottomAnchoredLogView::resizeEvent(QResizeEvent* event) {
    // Measured before the base class and relayout change the range, as in setText.
    const bool atOrigin = isAtOrigin();
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    if (atOrigin)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The text's place is worked out from the scroll value in textRect() at paint time, so scrolling
// needs only a repaint and both offsets go unused.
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
    // Breaking anywhere when a word is too long lets paths and other unbroken tokens fit the
    // width, since there is no horizontal scroll bar.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document.setDefaultTextOption(option);
}

void BottomAnchoredLogView::relayout() {
    m_document.setDefaultFont(m_font);
    QTextCursor cursor(&m_document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    format.setLineHeight(lineHeight(), QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    // The width leaves out the padding on both sides and is never negative on a viewport narrower
    // than twice the padding.
    m_document.setTextWidth(qMax(0, viewport()->width() - 2 * m_padding));

    // The content counts the padding above and below; the range is what exceeds the viewport, for
    // example 516 in a view of 300 gives 0 to 216, and empty text gives 0 to 0.
    const int content = m_text.isEmpty() ? 0 : qCeil(documentHeight()) + 2 * m_padding;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, qMax(0, content - viewport()->height()));
}

qreal BottomAnchoredLogView::documentHeight() const {
    return m_document.documentLayout()->documentSize().height();
}
