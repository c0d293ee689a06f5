// A word-wrapped label that keeps its heights: it answers as Qt's own label does at every width,
// and each change of what it shows is measured anew.
#include "builder/widgets/emoji_text.h"
#include "builder/widgets/wrapped_label.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Arabic-script text, long enough that a narrow width breaks it over several lines, as the last
// test checks.
const QString arabic =
    QStringLiteral("ملحوظة: لا يمكن كتابة الاسم بالعربية، يجب كتابة اسم إنجليزي فقط");

// Both labels get the same wrapping and a fixed 14-pixel font, so any difference in height comes
// from the labels alone.
void setUp(QLabel& label) {
    label.setWordWrap(true);
    QFont font = label.font();
    font.setPixelSize(14);
    label.setFont(font);
}

TEST(WrappedLabel, AnswersAsQtsLabelBeforeAndAfterEachChange) {
    WrappedLabel kept(arabic);
    QLabel plain(arabic);
    setUp(kept);
    setUp(plain);
    // 140 comes twice: the second ask repeats a width already answered for the same change after
    // other widths, so a kept height must still match Qt.
    const std::vector<int> widths{60, 140, 320, 900, 140};

    struct Change {
        const char* what;
        std::function<void(QLabel&)> apply;
    };
    const std::vector<Change> changes{
        {"as made", [](QLabel&) {}},
        {"a longer text", [](QLabel& l) { l.setText(arabic + QStringLiteral(" ") + arabic); }},
        {"rich text with an emoji",
         [](QLabel& l) {
             l.setTextFormat(Qt::RichText);
             l.setText(emoji_text::toRichText(QStringLiteral("⚠️ ") + arabic));
         }},
        {"a larger font",
         [](QLabel& l) {
             QFont font = l.font();
             font.setPixelSize(22);
             l.setFont(font);
         }},
        {"bold",
         [](QLabel& l) {
             QFont font = l.font();
             font.setBold(true);
             l.setFont(font);
         }},
        {"a margin", [](QLabel& l) { l.setMargin(12); }},
        {"an indent", [](QLabel& l) { l.setIndent(30); }},
        {"margins", [](QLabel& l) { l.setContentsMargins(5, 0, 25, 9); }},
        {"no wrapping", [](QLabel& l) { l.setWordWrap(false); }},
    };
    // Changes are applied one after another and never undone, so later ones run on top of earlier
    // ones; "no wrapping", for one, meets bold 22-pixel rich text with margins and an indent.
    for (const Change& change : changes) {
        change.apply(kept);
        change.apply(plain);
        for (int width : widths) {
            const int expected = plain.heightForWidth(width);
            EXPECT_EQ(kept.heightForWidth(width), expected) << change.what << " at " << width;
            // Asked again, the kept answer is the same.
            EXPECT_EQ(kept.heightForWidth(width), expected) << change.what << " at " << width;
        }
    }
}

TEST(WrappedLabel, ANarrowerWidthTakesMoreLines) {
    WrappedLabel label(arabic);
    setUp(label);
    const int wide = label.heightForWidth(2000);
    // Asking 2000 again after 100 must give the first answer, not the height just measured for the
    // narrow width.
    EXPECT_GT(label.heightForWidth(100), 2 * wide);
    EXPECT_EQ(label.heightForWidth(2000), wide);
}

} // namespace
