#include "builder/widgets/emoji_text.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace {

// [start, end) UTF-16 ranges of the emoji runs of `text`.
std::vector<std::pair<qsizetype, qsizetype>> emojiRuns(const QString& text) {
    std::vector<std::pair<qsizetype, qsizetype>> runs;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype begin = i;
        char32_t c = text.at(i).unicode();
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        i += length;
        const bool joiner = c == 0xFE0F || c == 0x200D;
        if (!emoji_text::isEmoji(c) || joiner)
            continue;
        if (!runs.empty() && runs.back().second == begin)
            runs.back().second = i;
        else
            runs.emplace_back(begin, i);
        // Joiners, and the variation selectors inside a joined sequence, stay with the emoji
        // they follow: the colour font draws the sequence as one picture.
        while (i < text.size() &&
               (text.at(i).unicode() == 0x200D ||
                (text.at(i).unicode() == 0xFE0F && i + 1 < text.size() &&
                 text.at(i + 1).unicode() == 0x200D)))
            runs.back().second = ++i;
        // A run's last variation selector is left to the text's font. The colour font has no
        // glyph for it, so inside the run it would send the text machinery through every
        // fallback font in turn, loading each, until one that has it; the text's own fallbacks
        // reach that font at once. It draws nothing either way.
    }
    return runs;
}

} // namespace

namespace emoji_text {

QString family() {
    return QStringLiteral("Noto Color Emoji");
}

bool isEmoji(char32_t c) {
    return (c >= 0x2600 && c <= 0x27BF)      // miscellaneous symbols, dingbats
           || (c >= 0x2B00 && c <= 0x2BFF)   // stars, arrows
           || (c >= 0x1F000 && c <= 0x1FAFF) // pictographs, emoticons, transport
           || c == 0x231A || c == 0x231B || c == 0x23F3 || c == 0xFE0F || c == 0x200D;
}

QString toRichText(const QString& plain) {
    QString html;
    qsizetype done = 0;
    for (const auto& [begin, end] : emojiRuns(plain)) {
        html += plain.mid(done, begin - done).toHtmlEscaped();
        html += QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                    .arg(family(), plain.mid(begin, end - begin));
        done = end;
    }
    html += plain.mid(done).toHtmlEscaped();
    return html;
}

void applyTo(QTextDocument& document) {
    const QString text = document.toPlainText();
    QTextCharFormat emoji;
    emoji.setFontFamilies({family()});
    for (const auto& [begin, end] : emojiRuns(text)) {
        QTextCursor cursor(&document);
        cursor.setPosition(int(begin));
        cursor.setPosition(int(end), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(emoji);
    }
}

} // namespace emoji_text
