// The form's scroll area decides its bar when it shows, at the size it shows at, though it was
// given its content while hidden.
#include "builder/widgets/fitting_scroll_area.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A content whose minimum height is `rows` lines of 40 pixels.
QWidget* contentOf(int rows) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    for (int i = 0; i < rows; ++i) {
        auto* row = new QLabel(QStringLiteral("row %1").arg(i), content);
        row->setMinimumHeight(40);
        column->addWidget(row);
    }
    return content;
}

TEST(FittingScrollArea, ABarOnlyWhereTheAreaShowsShorterThanItsContent) {
    struct Case {
        int rows;
        int height;
        bool bar;
    };
    for (const Case c : {Case{3, 400, false}, Case{20, 400, true}}) {
        FittingScrollArea area;
        area.setContent(contentOf(c.rows)); // given while hidden, at no size of its own
        area.resize(300, c.height);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        EXPECT_EQ(area.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.bar) << c.rows;
        EXPECT_EQ(area.verticalScrollBar()->isVisible(), c.bar) << c.rows;
    }
}

TEST(FittingScrollArea, ShownAgainAfterAChangeWhileHiddenItDecidesAnew) {
    FittingScrollArea area;
    auto* content = contentOf(3);
    area.setContent(content);
    area.resize(300, 400);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_FALSE(area.verticalScrollBar()->isVisible());

    area.hide();
    for (int i = 0; i < 20; ++i) {
        auto* row = new QLabel(QStringLiteral("more"), content);
        row->setMinimumHeight(40);
        content->layout()->addWidget(row);
    }
    QCoreApplication::processEvents();
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    EXPECT_TRUE(area.verticalScrollBar()->isVisible());
}

} // namespace
