// Screen sharing for meeting sites: getDisplayMedia() is put to the user in a question that says
// the whole screen is shared and names the site, and the answer is remembered for the site, also
// after a restart. Real engine, local HTTP server.
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

const QByteArray meetingPage =
    "<!doctype html><title>Meeting</title>"
    "<button id='share' style='width:300px;height:80px' onclick=\"navigator.mediaDevices"
    ".getDisplayMedia({video: true}).then(() => document.title = 'shared',"
    " e => document.title = 'refused: ' + e.name)\">Share screen</button>";

struct ScreenSharing : OnePage {
    ScreenSharing()
        : OnePage(meetingPage) {}
};

TEST_F(ScreenSharing, IsAskedNamingTheWholeScreenAndTheAnswerIsKeptForTheSite) {
    site.click("#share");
    QMessageBox* box = waitForTopLevel<QMessageBox>();
    ASSERT_NE(box, nullptr) << "no question; the page says " << site.page()->title().toStdString();
    EXPECT_TRUE(box->text().contains(QStringLiteral("شاشتك كاملة"))) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(QStringLiteral("127.0.0.1:%1").arg(server.url("/").port())));
    EXPECT_EQ(site.page()->title(), "Meeting") << "nothing answered before the user";
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("الرفض"))
            b->click();
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "refused: NotAllowedError"; }))
        << site.page()->title().toStdString();

    // After a restart the site's answer stands: no question.
    site.stop();
    site.titles.clear();
    ASSERT_NO_FATAL_FAILURE(open("/"));
    site.click("#share");
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() != "Meeting"; }));
    EXPECT_EQ(site.page()->title(), "refused: NotAllowedError");
    EXPECT_TRUE(visibleTopLevels<QMessageBox>().isEmpty());
}

} // namespace
