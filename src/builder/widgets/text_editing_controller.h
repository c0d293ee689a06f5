#pragma once

#include <QObject>
#include <QString>

// A text-editing model: the text a field shows and edits, with its caret and selection. A field is
// bound to one for the screen's life and edits it in place; code reads text() from it.
class TextEditingController final : public QObject {
    Q_OBJECT
public:
    explicit TextEditingController(QObject* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    int cursorPosition() const;
    int selectionStart() const; // -1 without a selection
    int selectionLength() const;
    void setSelection(int cursorPosition, int selectionStart, int selectionLength);

signals:
    void changed();

private:
    QString m_text;
    int m_cursor = 0;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
};
