// Where the site page's links go: the browser, the mail and phone programs, another program only
// once the user agreed, and never a local file, a script or an inline document. Real engine,
// local HTTP server.
#include "site/support/http_server.h"
#include "site/support/page_fixtures.h"
#include "site/support/site_fixture.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

struct Links : ::testing::Test {
    SchemeWatcher watcher; // the system's handler: the engine itself must never reach it
    TestHttpServer server;
    SiteFixture site;
    int windowsBefore = 0;

    void SetUp() override {
        for (const char* scheme : {"tessarine-test", "tessarine-meet", "mailto", "tel", "file"})
            QDesktopServices::setUrlHandler(scheme, &watcher, "open");
        server.route("/", htmlPage(linkPage()));
        site.start(server.url("/"));
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
        windowsBefore = int(QApplication::topLevelWidgets().size());
    }
    void TearDown() override {
        for (const char* scheme : {"tessarine-test", "tessarine-meet", "mailto", "tel", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // The page stays where it was and nothing was loaded or opened inside the program.
    void expectPageUnchanged() {
        EXPECT_EQ(site.page()->url(), server.url("/"));
        EXPECT_EQ(server.count("/elsewhere"), 0);
        EXPECT_EQ(site.titles.size(), 1);
        EXPECT_TRUE(watcher.opened.isEmpty());
    }
};

TEST_F(Links, NewWindowsAndMailAndPhoneLinksGoToTheLauncher) {
    site.click("#blank");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 1; }));
    site.click("#open");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 2; }));
    site.click("#mail");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 3; }));
    site.click("#tel");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 4; }));
    EXPECT_EQ(site.launched,
              (QStringList{server.url("/elsewhere").toString(), "https://example.org/opened",
                           "mailto:shop@example.org?subject=Order%201", "tel:+966115550100"}));
    QTest::qWait(500);
    expectPageUnchanged();
    EXPECT_EQ(visibleQuestion(), nullptr);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

TEST_F(Links, AnotherProgramsLinkIsAskedAboutAndOpensOnlyOnYes) {
    site.click("#customHere");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleQuestion()) != nullptr; }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("«tessarine-test»")))
        << box->text().toStdString();
    EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->parentWidget(), site.state()->root()->window());
    answer(box, QStringLiteral("إلغاء"));
    QTest::qWait(500);
    EXPECT_TRUE(site.launched.isEmpty());

    // The no holds for that scheme: neither a link in the page nor a new window asks again.
    site.click("#customHere");
    site.click("#custom");
    QTest::qWait(800);
    EXPECT_EQ(visibleQuestion(), nullptr);
    EXPECT_TRUE(site.launched.isEmpty());

    // Another scheme is asked about anew; on yes it opens, and opens again without a question.
    site.click("#meet");
    ASSERT_TRUE(waitUntil([&] { return (box = visibleQuestion()) != nullptr; }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("«tessarine-meet»")));
    answer(box, QStringLiteral("فتح"));
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 1; }));
    site.click("#meet");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 2; }));
    EXPECT_EQ(visibleQuestion(), nullptr);
    EXPECT_EQ(site.launched, QStringList(2, "tessarine-meet://room/7"));
    expectPageUnchanged();
}

TEST_F(Links, LocalFilesScriptsAndInlineDocumentsNeverLeaveTheProgram) {
    for (const char* link : {"#file", "#fileHere", "#script", "#data", "#dataBlank"})
        site.click(link);
    QTest::qWait(1500);
    EXPECT_TRUE(site.launched.isEmpty());
    EXPECT_EQ(site.evaluate("document.body.dataset.ran").toString(), "yes"); // ran in the page
    EXPECT_EQ(visibleQuestion(), nullptr);
    expectPageUnchanged();
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

} // namespace
