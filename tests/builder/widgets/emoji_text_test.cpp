// Which parts of a text are drawn from the colour emoji font: every emoji, a joined sequence
// whole, and not the variation selector that ends a run, which that font has no glyph for.
#include "builder/widgets/emoji_text.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds the exact span toRichText is expected to emit, taking the font name from
// emoji_text::family() so the expectations follow that function.
QString inColour(const QString& emoji) {
    return QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
        .arg(emoji_text::family(), emoji);
}

// Each case pairs a plain input with its exact expected rich text. A selector after a standalone
// sign stays outside the span, while one inside a joined sequence stays within it.
TEST(EmojiText, EachRunGoesToTheColourFontAndAJoinedSequenceStaysWhole) {
    const QString selector(QChar(0xFE0F));
    const QString joiner(QChar(0x200D));
    struct Case {
        const char* what;
        QString plain;
        QString rich;
    };
    const QString warning = QStringLiteral("⚠");
    // The selector sits between the white flag and the joiner here, so it belongs to the sequence
    // and the whole flag must land in one span.
    const QString rainbowFlag = QStringLiteral("🏳") + selector + joiner + QStringLiteral("🌈");
    const QString family =
        QStringLiteral("👨") + joiner + QStringLiteral("👩") + joiner + QStringLiteral("👧");
    // The markup case expects escaped angle brackets, so plain input is never read as tags. The
    // last case expects Arabic, parentheses and dots to pass through unchanged.
    const std::vector<Case> cases{
        {"a warning sign and its selector, then Arabic", warning + selector + QStringLiteral(" تنبيه"),
         inColour(warning) + selector + QStringLiteral(" تنبيه")},
        {"a sign without a selector", QStringLiteral("x ❌ y"),
         QStringLiteral("x ") + inColour(QStringLiteral("❌")) + QStringLiteral(" y")},
        {"a flag whose selector stands inside its sequence", rainbowFlag, inColour(rainbowFlag)},
        {"a family joined three times", family, inColour(family)},
        {"two emoji side by side", QStringLiteral("🚀🔥 go"),
         inColour(QStringLiteral("🚀🔥")) + QStringLiteral(" go")},
        {"two signs each with a selector", warning + selector + warning + selector,
         inColour(warning) + selector + inColour(warning) + selector},
        {"markup around an emoji", QStringLiteral("<b>❌</b>"),
         QStringLiteral("&lt;b&gt;") + inColour(QStringLiteral("❌")) + QStringLiteral("&lt;/b&gt;")},
        {"no emoji at all", QStringLiteral("ملحوظة: (ico.)"), QStringLiteral("ملحوظة: (ico.)")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emoji_text::toRichText(c.plain), c.rich) << c.what;
}

// applyTo is expected to mark the same runs in a document that toRichText marks in a string, while
// leaving the document's plain text exactly as it was.
TEST(EmojiText, ADocumentGetsTheSameRunsAndKeepsItsText) {
    const QString text = QStringLiteral("• ⚠️ تأكد 🏳️‍🌈 x");
    QTextDocument document;
    document.setPlainText(text);
    emoji_text::applyTo(document);
    ASSERT_EQ(document.toPlainText(), text);
    // The colour font at each position, by the character after it.
    QString coloured;
    for (int i = 0; i < text.size(); ++i) {
        QTextCursor cursor(&document);
        // A cursor's charFormat reports the format of the character before its position, so
        // reading at i + 1 gives the format of character i.
        cursor.setPosition(i + 1);
        if (cursor.charFormat().fontFamilies().toStringList().contains(emoji_text::family()))
            coloured += text.at(i);
    }
    // The warning sign is coloured without its selector, and the flag is coloured whole with its
    // inner selector and joiner. The bullet, the Arabic word and x stay uncoloured.
    EXPECT_EQ(coloured, QStringLiteral("⚠🏳️‍🌈"));
}

} // namespace
