// Permission questions and the user's remembered answers. Real engine, local HTTP server.
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// A remembered answer for the notification permission must outlive a restart and be cleared by the
// context menu's forget entry. The `request` helper reloads the page, clicks the notify button and
// reports whether a question appeared.
TEST_F(Browsing, PermissionAnswersAreRememberedAcrossARestartUntilForgotten) {
    // Asks for the notification permission; the answer the page got, and whether the user was
    // asked (answering with `button` then).
    auto request = [&](const char* button) {
        // Each finished load adds one title. The count taken before the reload tells when the
        // reloaded page is ready, so the click cannot reach the old page.
        const qsizetype loads = site.titles.size(); // one title per finished load
        site.page()->triggerAction(QWebEnginePage::Reload);
        EXPECT_TRUE(waitUntil([&] { return site.titles.size() > loads; }));
        site.click("#notify");
        QMessageBox* box = nullptr;
        // The wait is only 1500 ms, because a remembered answer shows no question. `asked` then
        // stays false and no button is clicked.
        const bool asked =
            waitUntil([&] { return (box = visibleTopLevel<QMessageBox>()) != nullptr; }, 1500);
        if (asked) {
            EXPECT_TRUE(
                box->text().contains(QStringLiteral("127.0.0.1:%1").arg(server.url("/").port())));
            EXPECT_TRUE(box->text().contains(QStringLiteral("الإشعارات")));
            EXPECT_EQ(site.page()->title(), "Browsing"); // nothing answered before the user does
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(button))
                    b->click();
        }
        // Both paths end here: the page sets its title to "answer:" plus the state once the engine
        // resolves the request.
        EXPECT_TRUE(waitUntil([&] { return site.page()->title().startsWith("answer:"); }));
        return std::pair{asked, site.page()->title()};
    };
    using Outcome = std::pair<bool, QString>;
    // The first request is asked and refused. The second is answered from memory, so the label
    // passed is never clicked and the page still gets denied.
    EXPECT_EQ(request("الرفض"), Outcome(true, "answer:denied"));
    EXPECT_EQ(request("السماح"), Outcome(false, "answer:denied"));
    // The answer reaches the file asynchronously, so the restart step below waits for the file to
    // exist first.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(site.permissionsFile()); }));

    // Forgetting, from the context menu, brings the question back.
    QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier, QPoint(400, 600));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
    QAction* forget = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("نسيان أذونات الموقع"))
            forget = a;
    // A hard stop if no entry carries that label, since triggering a null action would crash.
    ASSERT_NE(forget, nullptr);
    EXPECT_TRUE(forget->isEnabled());
    forget->trigger();
    menu->close();
    // After forgetting, the same origin is asked again, and this time the allow answer is stored.
    EXPECT_EQ(request("السماح"), Outcome(true, "answer:granted"));

    // A new profile and view, as after a restart, answers from the file.
    const qsizetype titles = site.titles.size();
    // `titles` is not cleared, so the size taken before stopping marks the first load in the new
    // profile and view.
    site.stop();
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() > titles; }));
    // `request()` clicks into the page, so the new window has to be active first.
    site.state()->root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
    // The granted answer read from the file wins: no question is shown, so the refuse label is
    // ignored.
    EXPECT_EQ(request("الرفض"), Outcome(false, "answer:granted"));
}

// A cut-off JSON file must be reported on stderr and treated as holding no answers, so the request
// is asked and the new answer overwrites the file.
TEST(PermissionFile, ADamagedOneIsReportedAndIgnoredAndTheNextAnswerReplacesIt) {
    TestHttpServer server;
    HttpResponse page = htmlPage(browsingPage());
    server.route("/", page);
    SiteFixture site;
    QDir().mkpath(QFileInfo(site.permissionsFile()).path());
    QFile damaged(site.permissionsFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"answers\": [{\"origin\": ");
    damaged.close();

    ::testing::internal::CaptureStderr();
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    site.evaluate("Notification.requestPermission().then(p => document.title = 'answer:' + p)");
    QMessageBox* box = nullptr;
    // Every top-level widget is checked. `box` keeps the cast that made the lambda return true, so
    // it is visible and non-null afterwards.
    const bool asked = waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((box = qobject_cast<QMessageBox*>(w)) && box->isVisible())
                return true;
        return false;
    });
    // Stderr is collected before the assert below, so a failed assert cannot leave the capture
    // running.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(asked);
    EXPECT_NE(errors.find("Ignoring " + site.permissionsFile().toStdString()), std::string::npos)
        << errors;
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("السماح"))
            b->click();
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "answer:granted"; }));
    site.stop(); // waits for the answer to reach the disk
    QFile saved(site.permissionsFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray json = saved.readAll();
    // The rewritten file holds the new answer in the program's own layout, with a space after the
    // colon.
    EXPECT_TRUE(json.contains("\"notifications\"")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"allowed\": true")) << json.toStdString();
}

} // namespace
