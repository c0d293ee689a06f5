// The page's right-click menu: on a link, opening it in the browser is offered once; anywhere, its
// Arabic entries read right to left, each one's text against the menu's right side. Real engine,
// local HTTP server, a real right click, the menu's own image.
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"

#include <QAction>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST_F(PageTools, TheLinkMenuOffersTheBrowserOnce) {
    server.route("/", htmlPage("<!doctype html><title>Links</title>"
                               "<a id='link' href='/next' style='font-size:40px'>next page</a>"));
    ASSERT_NO_FATAL_FAILURE(open("/"));
    site.click("#link", Qt::RightButton);
    QMenu* menu = waitForTopLevel<QMenu>();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (const QAction* a : menu->actions())
        entries << a->text();
    EXPECT_EQ(entries.count(QStringLiteral("فتح الرابط في المتصفح")), 1)
        << entries.join(" | ").toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("نسخ عنوان الرابط")));
    menu->close();
}

// The first and last columns of an entry's rectangle that hold ink: pixels clearly unlike the
// entry's background, taken at its left edge (a margin in either direction); -1 when none.
std::pair<int, int> inkColumns(const QImage& image, const QRect& geometry) {
    const QRect entry = geometry.adjusted(3, 3, -3, -3); // off the menu's frame
    const QColor background = image.pixelColor(entry.left(), entry.center().y());
    int first = -1;
    int last = -1;
    for (int x = entry.left(); x <= entry.right(); ++x) {
        for (int y = entry.top(); y <= entry.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - background.red()) +
                                 std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue());
            if (distance > 90) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(PageTools, ThePageMenuReadsRightToLeft) {
    server.route("/", htmlPage("<!doctype html><title>Text</title>"
                               "<p id='text' style='font-size:40px'>some text</p>"));
    ASSERT_NO_FATAL_FAILURE(open("/"));
    site.click("#text", Qt::RightButton);
    QMenu* menu = waitForTopLevel<QMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);

    // Entries of different lengths ("رجوع", "إعادة التحميل", "نسيان أذونات الموقع"...) all end
    // on the right at the same column, near the menu's right side.
    const QImage image = menu->grab().toImage();
    QList<int> rights;
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const auto [left, right] = inkColumns(image, menu->actionGeometry(action));
        ASSERT_GE(left, 0) << "no text drawn for " << action->text().toStdString();
        rights << right;
        texts << QStringLiteral("%1: %2..%3").arg(action->text()).arg(left).arg(right);
    }
    ASSERT_GE(rights.size(), 3) << texts.join(" | ").toStdString();
    const auto [low, high] = std::minmax_element(rights.begin(), rights.end());
    EXPECT_LE(*high - *low, 3) << "entries not right-aligned in a menu " << image.width()
                               << " wide: " << texts.join(" | ").toStdString();
    EXPECT_GT(*low, image.width() / 2) << texts.join(" | ").toStdString();
    menu->close();
}

} // namespace
