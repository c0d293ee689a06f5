// The right-click menu on a link: opening it in the browser is offered once. Real engine, local
// HTTP server, a real right click.
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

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

} // namespace
