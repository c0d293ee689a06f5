// Find in page: the bar, its counter and the highlight. Real engine, local HTTP server, real keys.
#include "site/page/find_bar.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Highlight colours of find in page (yellow matches, orange active match) on a black-on-white page.
int highlightedPixels(QWidget* view) {
    const QImage image = view->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() > 100 && c.blue() < 80;
        }
    return n;
}

// --- find in page --------------------------------------------------------------------------------

TEST_F(PageTools, FindInPageStepsThroughTheMatchesAndEscapeClearsTheHighlight) {
    server.route("/", htmlPage(R"html(<title>Fruit</title>
<style>p { font-size: 28px; color: black; background: white; }</style>
<p>apple pear</p><p>plum apple</p><p>fig apple</p>)html"));
    open("/");

    // The page has Ctrl+F first; it leaves it alone, and the bar opens.
    QTest::keyClick(renderWidget(), Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (bar = site.webView()->findChild<FindBar*>()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return bar->field()->hasFocus(); }));
    EXPECT_EQ(bar->layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(bar->field()->placeholderText().isEmpty());

    auto counterIs = [&](const char* text) {
        return waitUntil([&] { return bar->counter()->text() == text; }, 10000);
    };
    QTest::keyClicks(bar->field(), "pear");
    ASSERT_TRUE(counterIs("1/1"));
    bar->field()->clear();
    QTest::keyClicks(bar->field(), "cherry");
    ASSERT_TRUE(counterIs("0/0"));
    bar->field()->clear();
    QTest::keyClicks(bar->field(), "apple");
    ASSERT_TRUE(counterIs("1/3"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_TRUE(counterIs("2/3"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_TRUE(counterIs("3/3"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_TRUE(counterIs("1/3")); // round again
    QTest::keyClick(bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(counterIs("3/3"));
    QTest::keyClick(bar->field(), Qt::Key_Enter, Qt::ShiftModifier);
    ASSERT_TRUE(counterIs("2/3"));
    ASSERT_TRUE(waitUntil([&] { return highlightedPixels(site.webView()->view()) > 0; }));

    QTest::keyClick(bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(waitUntil([&] { return highlightedPixels(site.webView()->view()) == 0; }));

    // Opened again, the bar holds the last text, selected, ready to be replaced.
    QTest::keyClick(renderWidget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return bar->isVisible(); }));
    EXPECT_EQ(bar->field()->selectedText(), "apple");
}

} // namespace
