#pragma once

#include <QColor>
#include <QLineEdit>
#include <QTimer>

// A line edit whose caret has a colour of its own, apart from the typed text's: the text follows
// the appearance while the caret keeps the theme's colour (its primary colour, the palette's
// highlight). The toolkit's caret is hidden (zero width) and this one drawn in its place, blinking
// at the system's rate while the edit has the focus and nothing is selected.
class CaretLineEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit CaretLineEdit(QWidget* parent = nullptr);
    ~CaretLineEdit() override;

    QColor caretColor() const;
    // Whether the caret is drawn now (it blinks).
    bool isCaretShown() const;
    // Where the caret is drawn, in the edit's coordinates.
    QRect caretRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restartBlink();

    QTimer m_blink;
    bool m_blinkOn = true;
};
