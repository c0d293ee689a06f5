#pragma once

#include <QRegularExpression>
#include <QValidator>

// An allow-list filter for a line edit: on every edit (typing, paste, drop, input-method commit)
// it keeps each character that matches `allowed` (a pattern for one character) and silently drops
// every other one, moving the caret back by the characters dropped before it. The input is never
// rejected, so the edit always goes through with what is left of it.
class NameFilterValidator final : public QValidator {
    Q_OBJECT
public:
    explicit NameFilterValidator(const QString& allowed, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // The characters of `text` that the filter keeps, in order.
    QString filtered(const QString& text) const;

private:
    QRegularExpression m_allowed;
};
