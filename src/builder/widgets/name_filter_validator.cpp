/*
 * Filters text against an anchored one-character pattern. validate rebuilds the input from the
 * characters that match and moves the caret back to account for those removed before it; fixup and
 * filtered run validate on a copy, so all three filter in the same way.
 */
#include "builder/widgets/name_filter_validator.h"

NameFilterValidator::NameFilterValidator(const QString& allowed, QObject* parent)
    : QValidator(parent)
    , m_allowed(QRegularExpression::anchoredPattern(allowed)) {}

QValidator::State NameFilterValidator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int removedBeforeCaret = 0;
    // Whole code points are tested, so a character outside the basic plane is dropped as one.
    for (qsizetype i = 0; i < input.size();) {
        // A surrogate pair is tested as one unit; a high surrogate that ends the string is tested
        // alone.
        const qsizetype length = (input.at(i).isHighSurrogate() && i + 1 < input.size()) ? 2 : 1;
        const QStringView character = QStringView(input).mid(i, length);
        if (m_allowed.match(character).hasMatch())
            kept.append(character);
        else if (i < pos)
            removedBeforeCaret += int(qMin<qsizetype>(length, pos - i));
        i += length;
    }
    if (kept.size() != input.size()) {
        input = kept;
        // The caret is adjusted only when something was dropped, and it stays within the new text.
        pos = qBound(0, pos - removedBeforeCaret, int(kept.size()));
    }
    return Acceptable;
}

void NameFilterValidator::fixup(QString& input) const {
    input = filtered(input);
}

QString NameFilterValidator::filtered(const QString& text) const {
    QString copy = text;
    // The caret does not matter here, and the result is always Acceptable, so both are ignored.
    int pos = 0;
    validate(copy, pos);
    return copy;
}
