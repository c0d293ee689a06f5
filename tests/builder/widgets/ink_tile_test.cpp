/*
 * Tests that an InkTile emits clicked once for a mouse click and once for each of Return, Enter
 * and Space but not for other keys, and that it starts a ripple on a click. They also check that
 * the ripple, while painted, stays clipped to the tile's rounded outline.
 */
#include "builder/widgets/ink_tile.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(InkTile, TapsAndKeysRunItsActionWithARipple) {
    InkTile tile;
    tile.resize(200, 60);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    QSignalSpy clicked(&tile, &QAbstractButton::clicked);

    // The click lands off-centre, and isRippling is checked right after it, so the ripple must
    // already be running when the click returns.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(tile.isRippling());

    tile.setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(&tile, key);
    // One mouse click plus one click for each of the three keys gives 4.
    EXPECT_EQ(clicked.count(), 4);
    QTest::keyClick(&tile, Qt::Key_A);
    EXPECT_EQ(clicked.count(), 4);
}

TEST(InkTile, RippleStaysInsideTheRoundedShape) {
    InkTile tile;
    tile.setFillColor(Qt::white);
    tile.setOutlineColor(Qt::white);
    tile.setRippleColor(QColor(255, 0, 0, 255));
    tile.setCornerRadius(20);
    tile.resize(200, 60);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    // The press is held during the grab so the ripple is still painted; release comes only after
    // the image is taken.
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(100, 30));
    QTest::qWait(300); // the ink has spread over the whole tile
    const QImage image = tile.grab().toImage();
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(100, 30));
    // Fill and outline are both white, so a high red and a low green at the centre can only come
    // from the red ink.
    EXPECT_GT(image.pixelColor(100, 30).red(), 200);
    EXPECT_LT(image.pixelColor(100, 30).green(), 100);
    // A corner outside radius 20 keeps the window's own colour, not the ink.
    const QColor corner = image.pixelColor(1, 1);
    EXPECT_FALSE(corner.red() > 200 && corner.green() < 100) << corner.name().toStdString();
}

} // namespace
