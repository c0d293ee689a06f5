// What the site's web view gives a page as a browser window does: full screen, keys and the
// context menu. Real engine, local HTTP server.
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A click on #video goes full screen. The window and the document's fullscreenElement must both
// follow, and Escape must undo both.
TEST_F(Browsing, PageElementsGoFullScreenWithTheWindowAndEscapeLeaves) {
    QWidget* window = site.state()->root();
    site.click("#video");
    ASSERT_TRUE(waitUntil([&] { return window->isFullScreen(); }));
    ASSERT_TRUE(
        waitUntil([&] { return site.evaluate("document.fullscreenElement !== null").toBool(); }));
    QTest::keyClick(renderWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !window->isFullScreen(); }));
    EXPECT_TRUE(
        waitUntil([&] { return site.evaluate("document.fullscreenElement === null").toBool(); }));
}

// Counts start from the fixture's first load: F5 brings "/" to 2 requests and 2 titles, and Ctrl+R
// brings both to 3.
TEST_F(Browsing, KeysReloadGoBackAndForwardAndZoom) {
    QTest::keyClick(renderWidget(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 2; }));
    QTest::keyClick(renderWidget(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 3 && site.titles.size() == 3; }));

    site.click("#next");
    ASSERT_TRUE(waitUntil([&] { return site.page()->url().path() == "/next"; }));
    QTest::keyClick(renderWidget(), Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return site.page()->url().path() == "/"; }));
    QTest::keyClick(renderWidget(), Qt::Key_Right, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return site.page()->url().path() == "/next"; }));

    // The zoom keys reach the page first, and zoom once it has left them alone.
    QWebEnginePage* page = site.page();
    // Zoom changes arrive asynchronously, so the helper polls and compares with qFuzzyCompare
    // rather than exact equality.
    auto zoomedTo = [&](qreal factor) {
        return waitUntil([&] { return qFuzzyCompare(page->zoomFactor(), factor); });
    };
    // Each key moves one step along the engine's zoom ladder: 1.0 → 1.1 → 1.25 → 1.5, back to
    // 1.25, Ctrl+0 resets to 1.0, then 0.9.
    QTest::keyClick(renderWidget(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_TRUE(zoomedTo(1.1));
    QTest::keyClick(renderWidget(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_TRUE(zoomedTo(1.25));
    // Plus as a US keyboard types it, with Shift, and the keypad's.
    QTest::keyClick(renderWidget(), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(zoomedTo(1.5));
    QTest::keyClick(renderWidget(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(zoomedTo(1.25));
    QTest::keyClick(renderWidget(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(zoomedTo(1.0));
    QTest::keyClick(renderWidget(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_TRUE(zoomedTo(0.9));

    // An angle delta of (0, 120) is one wheel notch up with Ctrl held. sendEvent delivers it
    // synchronously, so the factor is checked at once: 0.9 becomes 1.0, then 1.1.
    const QPoint centre = renderWidget()->rect().center();
    QWheelEvent up(centre, renderWidget()->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(renderWidget(), &up);
    EXPECT_DOUBLE_EQ(page->zoomFactor(), 1.0);
    QApplication::sendEvent(renderWidget(), &up);
    EXPECT_DOUBLE_EQ(page->zoomFactor(), 1.1);
}

TEST_F(Browsing, TheContextMenuSpeaksArabicAndHasNeitherInspectNorViewSource) {
    // The page itself, a link and a text field: each gives the engine's menu other actions.
    for (const char* where : {"[innerWidth / 2, innerHeight - 20]",
                              "(r => [r.x + 10, r.y + r.height / 2])("
                              "document.getElementById('next').getBoundingClientRect())",
                              "(r => [r.x + 10, r.y + r.height / 2])("
                              "document.getElementById('field').getBoundingClientRect())"}) {
        SCOPED_TRACE(where);
        // The page returns [x, y] as a two-element array in its own pixels, and toInt() truncates
        // the halves.
        const QVariantList at = site.evaluate(where).toList();
        ASSERT_EQ(at.size(), 2);
        QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier,
                          QPoint(at[0].toInt(), at[1].toInt()));
        QMenu* menu = nullptr;
        // The lambda stores the menu it finds, so after the wait `menu` is non-null.
        ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        const std::string shown = texts.join('|').toStdString();
        // At least three real entries rule out a menu that is empty or merely stripped down.
        EXPECT_GE(texts.size(), 3) << shown;
        EXPECT_FALSE(menu->actions().contains(site.page()->action(QWebEnginePage::ViewSource)))
            << shown;
        EXPECT_FALSE(texts.join('|').contains("Inspect", Qt::CaseInsensitive)) << shown;
        // No entry left in the engine's English.
        EXPECT_FALSE(texts.join('|').contains(QRegularExpression("[A-Za-z]"))) << shown;
        // The menu is checked for right-to-left layout on each of the three targets.
        EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
        menu->close();
        ASSERT_TRUE(waitUntil([&] { return visibleTopLevel<QMenu>() == nullptr; }));
    }
    // The page's own menu still reloads.
    const QVariantList at = site.evaluate("[innerWidth / 2, innerHeight - 20]").toList();
    QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier,
                      QPoint(at[0].toInt(), at[1].toInt()));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
    // Removing entries must not take Reload away from the plain page menu.
    EXPECT_TRUE(menu->actions().contains(site.page()->action(QWebEnginePage::Reload)));
    menu->close();
}

} // namespace
