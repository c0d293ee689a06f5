/*
 * Holds a field's text, caret and selection, and only setText emits changed.
 */
#include "builder/widgets/text_editing_controller.h"

TextEditingController::TextEditingController(QObject* parent)
    : QObject(parent) {}

QString TextEditingController::text() const {
    return m_text;
}

void TextEditingController::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    // The caret is clamped to the new length and any selection is dropped: a caret at 10 on new
    // text of 4 characters becomes 4.
    m_cursor = qMin(m_cursor, int(m_text.size()));
    m_selectionStart = -1;
    m_selectionLength = 0;
    emit changed();
}

int TextEditingController::cursorPosition() const {
    return m_cursor;
}

int TextEditingController::selectionStart() const {
    return m_selectionStart;
}

int TextEditingController::selectionLength() const {
    return m_selectionLength;
}

void TextEditingController::setSelection(int cursorPosition, int selectionStart,
                                         int selectionLength) {
    // Stored as given, without bounds checks or a changed signal.
    m_cursor = cursorPosition;
    m_selectionStart = selectionStart;
    m_selectionLength = selectionLength;
}
