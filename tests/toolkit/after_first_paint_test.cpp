// Work held back until a widget's first frame: it runs once that frame is painted, never before,
// once only; a widget that does not paint soon gets it when patience runs out; a widget that goes
// first takes it with it.
#include "toolkit/after_first_paint.h"

#include "support/wait_until.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its paints, and what the work saw of them when it ran.
class Painted final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterFirstPaint, RunsOnceTheFirstFrameIsPaintedAndOnlyOnce) {
    Painted widget;
    widget.resize(200, 100);
    int runs = 0;
    int paintsSeen = -1;
    afterFirstPaint(widget, [&] {
        ++runs;
        paintsSeen = widget.paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "not before the widget shows";

    widget.show();
    ASSERT_TRUE(waitUntil([&] { return runs > 0; }, 5000));
    EXPECT_GE(paintsSeen, 1) << "after the first paint, not before it";
    widget.update();
    ASSERT_TRUE(waitUntil([&] { return widget.paints >= 2; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWidgetNeverPaintedGetsItWhenPatienceRunsOut) {
    Painted widget; // never shown
    int runs = 0;
    afterFirstPaint(
        widget, [&] { ++runs; }, std::chrono::milliseconds(100));
    ASSERT_TRUE(waitUntil([&] { return runs > 0; }, 5000));
    EXPECT_EQ(widget.paints, 0);
    QTest::qWait(150);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWidgetThatGoesFirstTakesTheWorkWithIt) {
    auto widget = std::make_unique<Painted>();
    int runs = 0;
    afterFirstPaint(
        *widget, [&] { ++runs; }, std::chrono::milliseconds(50));
    widget.reset();
    QTest::qWait(200);
    EXPECT_EQ(runs, 0);
}

} // namespace
