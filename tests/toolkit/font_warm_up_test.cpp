// The fonts' warm-up on another core beside the user-interface thread: text laid out while it
// runs comes out as text laid out after it, from the same fonts.
#include "toolkit/font_warm_up.h"

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

// The line's width and the family of each run of glyphs, in order.
std::pair<qreal, QStringList> laidOut(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return {line.naturalTextWidth(), families};
}

TEST(FontWarmUp, TextLaidOutMeanwhileMatchesTextLaidOutAfter) {
    const QString sample = QStringLiteral("ملحوظة: اسم التطبيق (ico.) Shop");
    QFont font = QApplication::font();
    font.setPixelSize(14);
    std::pair<qreal, QStringList> meanwhile;
    {
        const std::jthread warmUp = fontwarmup::start(font, sample);
        meanwhile = laidOut(sample, font);
    }
    const std::pair<qreal, QStringList> after = laidOut(sample, font);
    EXPECT_EQ(meanwhile, after);
    EXPECT_GT(after.first, 0);
    // The Arabic comes from a fallback font beside the Latin letters' own.
    EXPECT_GE(after.second.size(), 2) << after.second.join(QStringLiteral(", ")).toStdString();
}

} // namespace
