// Screen sharing for meeting sites: every getDisplayMedia() is put to the user in a question that
// says the whole screen is shared and names the site; a yes holds for that request only, a no for
// the rest of the run, and nothing of it is kept for the next start. Real engine, local HTTP
// server; the engine captures the test's X display.
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QFile>
#include <QMessageBox>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

const QByteArray meetingPage =
    "<!doctype html><title>Meeting</title>"
    "<button id='share' style='width:300px;height:80px' onclick=\"navigator.mediaDevices"
    ".getDisplayMedia({video: true}).then(s => document.title = 'shared ' + (++window.shares),"
    " e => document.title = 'refused: ' + e.name + ' ' + (++window.refusals))\">Share</button>"
    "<script>window.shares = 0; window.refusals = 0;</script>";

struct ScreenSharing : OnePage {
    ScreenSharing()
        : OnePage(meetingPage) {}

    // Clicks the button; the question asked then (answered with `button`), or empty when there
    // was none, and the page's title once it has its answer.
    std::pair<QString, QString> share(const QString& button) {
        const QString before = site.page()->title();
        site.click("#share");
        QString asked;
        QMessageBox* box = nullptr;
        if (waitUntil([&] { return (box = visibleQuestion()) != nullptr; }, 1500)) {
            asked = box->text();
            EXPECT_EQ(site.page()->title(), before) << "answered before the user";
            answer(box, button);
        }
        EXPECT_TRUE(waitUntil([&] { return site.page()->title() != before; }))
            << site.page()->title().toStdString();
        return {asked, site.page()->title()};
    }
};

TEST_F(ScreenSharing, IsAskedAtEveryRequestAndAYesIsNeverKept) {
    const QString site127 = QStringLiteral("127.0.0.1:%1").arg(server.url("/").port());
    auto [question, title] = share(QStringLiteral("السماح"));
    EXPECT_TRUE(question.contains(QStringLiteral("شاشتك كاملة"))) << question.toStdString();
    EXPECT_TRUE(question.contains(site127)) << question.toStdString();
    EXPECT_EQ(title, "shared 1");
    // Asked again, and again allowed.
    std::tie(question, title) = share(QStringLiteral("السماح"));
    EXPECT_FALSE(question.isEmpty()) << "the second request was not asked about";
    EXPECT_EQ(title, "shared 2");

    // A no holds for the run: the page cannot put the question again and again.
    std::tie(question, title) = share(QStringLiteral("الرفض"));
    EXPECT_FALSE(question.isEmpty());
    EXPECT_EQ(title, "refused: NotAllowedError 1");
    std::tie(question, title) = share(QStringLiteral("السماح"));
    EXPECT_TRUE(question.isEmpty()) << "asked again after a no";
    EXPECT_EQ(title, "refused: NotAllowedError 2");
    EXPECT_FALSE(QFile::exists(site.permissionsFile()) && [&] {
        QFile file(site.permissionsFile());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("screen");
    }()) << "an answer about the screen was written";

    // At the next start neither the no nor a yes that an earlier version kept holds.
    site.stop();
    site.titles.clear();
    site.rememberPermission(server.url("/"), "screen", true);
    ASSERT_NO_FATAL_FAILURE(open("/"));
    std::tie(question, title) = share(QStringLiteral("الرفض"));
    EXPECT_FALSE(question.isEmpty()) << "the kept yes was used";
    EXPECT_EQ(title, "refused: NotAllowedError 1");
}

} // namespace
