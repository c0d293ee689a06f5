/*
 * Tests that an OutlinedTextField bound to a TextEditingController mirrors text, selection and
 * caret in both directions, and that text set on the model passes through the field's validator.
 * They also check that the prefix icon, label and edit are laid out from the start edge in either
 * layout direction.
 */
#include "builder/widgets/name_filter_validator.h"
#include "builder/widgets/outlined_text_field.h"
#include "builder/widgets/text_editing_controller.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(OutlinedTextField, EditsItsModelInPlaceAndFollowsIt) {
    TextEditingController model;
    model.setText(QStringLiteral("start"));
    OutlinedTextField field;
    // bind copies the model's current text into the line edit at once, as the next check shows.
    field.bind(&model);
    EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("start"));

    field.lineEdit()->setText(QStringLiteral("hello world"));
    // Selecting 5 characters from 6 selects "world"; the model then reports start 6, length 5 and
    // the caret at the selection's end, 6 + 5 = 11.
    field.lineEdit()->setSelection(6, 5);
    EXPECT_EQ(model.text(), QStringLiteral("hello world"));
    EXPECT_EQ(model.selectionStart(), 6);
    EXPECT_EQ(model.selectionLength(), 5);
    EXPECT_EQ(model.cursorPosition(), 11);

    model.setText(QStringLiteral("from code"));
    EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("from code"));
}

TEST(OutlinedTextField, ModelTextGoesThroughTheFilterToo) {
    TextEditingController model;
    NameFilterValidator filter(QStringLiteral("[a-z]"));
    OutlinedTextField field;
    // The validator is set before binding. Model text "a-b c" is filtered to "abc" and written
    // back, so the model and the edit end up holding the same text.
    field.setValidator(&filter);
    field.bind(&model);
    model.setText(QStringLiteral("a-b c"));
    EXPECT_EQ(field.lineEdit()->text(), QStringLiteral("abc"));
    EXPECT_EQ(model.text(), QStringLiteral("abc"));
}

TEST(OutlinedTextField, PrefixIconAndLabelStartAtTheStartEdge) {
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        OutlinedTextField field;
        field.setLayoutDirection(direction);
        field.setLabelText(QStringLiteral("Label"));
        field.setPrefixIcon(MaterialIcon::Abc, Qt::blue);
        field.resize(400, field.sizeHint().height());
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
        // Focus is cleared, then time is given, so the label settles into its resting place; the
        // final check confirms it is not floating.
        field.lineEdit()->clearFocus();
        QTest::qWait(200);
        const QRect icon = field.prefixIconRect();
        const QRectF label = field.labelRect();
        const QRect edit = field.lineEdit()->geometry();
        if (direction == Qt::LeftToRight) {
            // With a width of 400, the icon must fall in the first 48 pixels from the start edge,
            // and the label and edit must begin past it. The right-to-left branch mirrors this
            // against 400 − 48.
            EXPECT_LT(icon.right(), 48);
            EXPECT_GT(label.left(), icon.right());
            EXPECT_GT(edit.left(), icon.right());
        } else {
            EXPECT_GT(icon.left(), 400 - 48);
            EXPECT_LT(label.right(), icon.left());
            EXPECT_LT(edit.right(), icon.left());
        }
        // The resting label is centred in the outline, below the line it floats onto.
        EXPECT_GT(label.top(), 16);
        EXPECT_FALSE(field.isLabelFloating());
    }
}

} // namespace
