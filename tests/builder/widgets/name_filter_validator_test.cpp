#include "builder/widgets/name_filter_validator.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    QString input;
    int caret;
    QString kept;
    int caretAfter;
};

class NameFilter : public ::testing::TestWithParam<Case> {};

TEST_P(NameFilter, KeepsMatchingCharactersAndTheCaretWithThem) {
    const NameFilterValidator filter(QStringLiteral("[a-zA-Z0-9]"));
    Case c = GetParam();
    QString input = c.input;
    int caret = c.caret;
    EXPECT_EQ(filter.validate(input, caret), QValidator::Acceptable);
    EXPECT_EQ(input, c.kept);
    EXPECT_EQ(caret, c.caretAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameFilter,
    ::testing::Values(Case{QStringLiteral("My App-1"), 8, QStringLiteral("MyApp1"), 6},
                      Case{QStringLiteral("shop_2024.x"), 11, QStringLiteral("shop2024x"), 9},
                      // a paste in the middle: "Ab" + "c d" + "E", caret after the paste
                      Case{QStringLiteral("Abc dE"), 5, QStringLiteral("AbcdE"), 4},
                      Case{QStringLiteral("متجر"), 4, QString(), 0},
                      Case{QStringLiteral("Shopمتجر"), 4, QStringLiteral("Shop"), 4},
                      // dropped characters after the caret do not move it
                      Case{QStringLiteral("ab-- cd"), 2, QStringLiteral("abcd"), 2},
                      // a character outside the basic plane is one character, dropped whole
                      Case{QStringLiteral("a🚀b"), 3, QStringLiteral("ab"), 1},
                      // look-alikes: full-width letters, accented letters, Arabic-Indic digits
                      Case{QStringLiteral("ＡéÀ١٢x"), 6, QStringLiteral("x"), 1},
                      Case{QString(), 0, QString(), 0}));

TEST(NameFilterPattern, IsAppliedToEachCharacterWhole) {
    const NameFilterValidator digits(QStringLiteral("[0-9]"));
    EXPECT_EQ(digits.filtered(QStringLiteral("a1b22c")), QStringLiteral("122"));
    QString text = QStringLiteral("x9");
    digits.fixup(text);
    EXPECT_EQ(text, QStringLiteral("9"));
}

} // namespace
