#pragma once

#include "builder/widgets/focus_ring.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QTextDocument>

// A read-only text view whose scroll origin is its bottom edge, for a log that grows downwards.
// Text shorter than the view sits against the bottom; a taller one shows its end, the earlier
// lines reached by scrolling up. While the view rests at its origin, appended lines stay in view;
// once the user has scrolled up, new text does not move what they are reading.
// Each line is centred across the width and runs in the view's layout direction; an empty text
// shows a centred placeholder instead.
// To assistive technology the view is a read-only text holding the log: each appended line is
// announced as inserted text. When it holds the keyboard focus (if its owner lets it take any), the
// arrow and page keys scroll, and a ring in the text colour shows it where the focus came by the
// keyboard.
class BottomAnchoredLogView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit BottomAnchoredLogView(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QString placeholderText() const;
    void setPlaceholderText(const QString& text);
    void setTextColor(const QColor& color);
    QColor textColor() const;
    // The font of the text and its line height as a multiple of the font's pixel size.
    void setTextFont(const QFont& font, qreal lineHeightFactor);
    QFont textFont() const;
    qreal lineHeight() const;
    void setPadding(int padding);

    // True while the view rests at its origin, the end of the text at the bottom.
    bool isAtOrigin() const;
    // Where the text is drawn, in viewport coordinates (empty while the placeholder shows).
    QRectF textRect() const;

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyTextDirection();
    void announceChange(const QString& before);
    void relayout();
    qreal documentHeight() const;

    QString m_text;
    QString m_placeholder;
    QColor m_color = Qt::black;
    QFont m_font;
    qreal m_lineHeightFactor = 1.6;
    int m_padding = 12;
    QTextDocument m_document;
    FocusRing m_focusRing;
};
