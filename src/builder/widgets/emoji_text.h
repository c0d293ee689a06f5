#pragma once

#include <QString>

class QTextDocument;

// Colour emoji in texts that mix them with Latin and Arabic letters. The font fallback would take
// a symbol such as U+26A0 from the first text font that has a plain outline for it, so the
// emoji runs are given the colour emoji font explicitly.
namespace emoji_text {

// The family that draws emoji in colour.
QString family();

// True for the code points drawn as emoji (pictographs, dingbats, symbols, and the joiners and
// variation selector that belong to them).
bool isEmoji(char32_t codePoint);

// Rich text for a label: `plain` escaped, its emoji runs in the colour emoji font.
QString toRichText(const QString& plain);

// Gives every emoji run of the document the colour emoji font, keeping the rest as it is.
void applyTo(QTextDocument& document);

} // namespace emoji_text
