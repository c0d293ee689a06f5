// A page whose process is gone or stuck, with the real engine against a local server: the real
// page process is killed, or ended by the engine for its memory, or stuck in a script that never
// ends; the page says so in the program's words and offers the site again, never in a loop.
#include "site/dialogs/unresponsive_question.h"
#include "site/support/http_server.h"
#include "site/support/site_fixture.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The engine ends a page whose script heap passes its limit, near 4 GB on its own; here near
// 1.2 GB, so that a page that takes memory without end is ended within seconds (its process then
// holds more than the 1 GiB that the program counts as ended for its memory). Set before the
// engine starts (the test program's QApplication is made after the static values).
const bool smallerScriptHeap =
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--js-flags=--max-old-space-size=1200");

const QString stoppedHeading = QStringLiteral("توقّفت الصفحة");

HttpResponse htmlPage(const QByteArray& body) {
    HttpResponse r;
    r.body = "<!doctype html><meta charset=utf-8>" + body;
    return r;
}

// Counts every showing of the question whether the page is stuck, however short.
struct QuestionsShown : QObject {
    int count = 0;
    QuestionsShown() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == "unresponsivePage")
            ++count;
        return false;
    }
};

struct Recovery : ::testing::Test {
    TestHttpServer server;
    SiteFixture site;

    void open(const QString& path) {
        ASSERT_TRUE(smallerScriptHeap);
        site.start(server.url(path));
        ASSERT_TRUE(waitUntil([&] { return !site.titles.isEmpty(); }));
        site.state()->root()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
    }

    QString shownText() { return site.evaluate("document.body.innerText").toString(); }

    // The page saying that the page stopped: its heading, and a button to load the site again.
    bool showsStopped() {
        return waitUntil(
            [&] {
                return site.evaluate("document.getElementById('heading') &&"
                                     " document.getElementById('heading').textContent")
                           .toString() == stoppedHeading;
            },
            90000);
    }
};

TEST_F(Recovery, APageWhoseProcessIsKilledSaysItStoppedAndItsButtonLoadsTheSiteAgain) {
    server.route("/", htmlPage("<title>Work</title><p>work in progress</p>"));
    open("/");
    const qint64 killed = site.page()->renderProcessPid();
    ASSERT_GT(killed, 0);
    ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0);

    ASSERT_TRUE(showsStopped()) << shownText().toStdString();
    EXPECT_FALSE(shownText().contains(QStringLiteral("الذاكرة"))) << "a kill is no memory fault";
    EXPECT_EQ(site.evaluate("document.getElementById('retry').textContent").toString(),
              QStringLiteral("إعادة تحميل الموقع"));
    // The picture is of a stopped page, not of a lost connection.
    EXPECT_EQ(site.evaluate("['icon-offline', 'icon-stopped'].map(id => getComputedStyle("
                            "document.getElementById(id)).display === 'none' ? 'hidden' :"
                            " 'shown').join()")
                  .toString(),
              QStringLiteral("hidden,shown"));
    EXPECT_NE(site.page()->renderProcessPid(), killed);
    EXPECT_EQ(server.count("/"), 1) << "the page was reloaded without the user";

    site.click("#retry");
    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 2; }));
    EXPECT_TRUE(waitUntil([&] { return shownText().contains("work in progress"); }));
}

TEST_F(Recovery, APageEndedForItsMemoryIsToldSoAndIsNotReloadedInALoop) {
    // Takes memory without end a moment after it has loaded, every time it is loaded.
    server.route("/", htmlPage("<title>Hog</title><p>hog</p><script>setTimeout(() => {"
                               " const kept = []; for (;;) kept.push('x'.repeat(1 << 20) +"
                               " Math.random()); }, 3000);</script>"));
    open("/");
    ASSERT_TRUE(showsStopped()) << shownText().toStdString();
    EXPECT_TRUE(shownText().contains(QStringLiteral("الذاكرة"))) << shownText().toStdString();

    // Loaded again on the user's word only, and stopped again: no loop.
    site.click("#retry");
    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !shownText().contains(stoppedHeading); }, 10000));
    ASSERT_TRUE(showsStopped());
    QTest::qWait(3000);
    EXPECT_EQ(server.count("/"), 2);
    EXPECT_TRUE(shownText().contains(stoppedHeading));
}

TEST_F(Recovery, AStuckPageIsOfferedAReloadThatEndsItsProcessAndLoadsTheSite) {
    // Stuck in its script from the key h on.
    server.route("/", htmlPage("<title>Stuck</title><p>stuck</p><script>"
                               "document.addEventListener('keydown', e => { if (e.key === 'h')"
                               " setTimeout(() => { for (;;) {} }, 100); });</script>"));
    open("/");
    const qint64 stuck = site.page()->renderProcessPid();
    QWidget* render = site.webView()->view()->focusProxy();
    ASSERT_NE(render, nullptr);
    QTest::keyClick(render, Qt::Key_H);
    QTest::qWait(800);
    QTest::keyClick(render, Qt::Key_A); // the user acts on the page

    QMessageBox* question = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == "unresponsivePage")
                    question = qobject_cast<QMessageBox*>(w);
            return question != nullptr;
        },
        15000))
        << "the stuck page was not noticed";
    EXPECT_EQ(question->windowTitle(), unresponsivequestion::title());
    EXPECT_EQ(question->layoutDirection(), Qt::RightToLeft);
    auto* reload = question->findChild<QAbstractButton*>("giveUp");
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->text(),
              unresponsivequestion::giveUpLabel(unresponsivequestion::GiveUp::Reload));
    reload->click();

    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 2; }));
    EXPECT_NE(site.page()->renderProcessPid(), stuck);
    EXPECT_EQ(::kill(pid_t(stuck), 0), -1) << "the stuck process still runs";
}

TEST_F(Recovery, APageThatAnswersIsNeverAskedAbout) {
    server.route("/", htmlPage("<title>Busy</title><p>busy</p><script>setInterval(() => {"
                               " const end = Date.now() + 1500; while (Date.now() < end) {} },"
                               " 1600);</script>"));
    open("/");
    // A question shown by mistake closes itself once the page answers: every showing counts.
    QuestionsShown shown;
    QWidget* render = site.webView()->view()->focusProxy();
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(render, Qt::Key_A);
        QTest::qWait(1000); // the user's pace
    }
    // Long enough after the last key for a question about one of the page's 1.5 s stalls.
    QTest::qWait(2000);
    EXPECT_EQ(shown.count, 0) << "a page slow for a moment was called stuck";
}

} // namespace
