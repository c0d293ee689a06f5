// What the site's web view gives a page besides the site page's handlers: downloads, full screen,
// keys, permission questions and the context menu. Real engine, local HTTP server.
#include "site/download_saver.h"
#include "site/support/http_server.h"
#include "site/support/site_fixture.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// The page the Browsing tests load. It has a download link, a navigation link, a block that asks
// for full screen when clicked, a button that asks for the notification permission and writes the
// result into the title, and a text field. Fixed block sizes give each element a place to click.
const QByteArray browsingPage = R"html(<!DOCTYPE html><html><head><title>Browsing</title>
<style>a, button, div { display: block; width: 300px; height: 40px; margin: 8px; }</style></head><body>
<a id="download" href="/report">report</a>
<a id="next" href="/next">next</a>
<div id="video" style="background: #09f" onclick="this.requestFullscreen()"></div>
<button id="notify" onclick="Notification.requestPermission().then(p => document.title = 'answer:' + p)">ask</button>
<input id="field" value="some text">
</body></html>)html";

// Builds a response with only the body set; every other field keeps HttpResponse's default.
HttpResponse htmlPage(const QByteArray& body) {
    HttpResponse r;
    r.body = body;
    return r;
}

// Each test starts the site on the local server, then waits for the first title and for the window
// to become active, because keys and clicks go to the focused render widget.
struct Browsing : ::testing::Test {
    TestHttpServer server;
    SiteFixture site;

    void SetUp() override {
        server.route("/", htmlPage(browsingPage));
        server.route("/next", htmlPage("<title>Next</title><p>next</p>"));
        HttpResponse report;
        report.body = "fresh";
        report.contentType = "text/plain";
        // The attachment disposition names the file report.txt, so following the link starts a
        // download instead of a navigation.
        report.headers = {{"Content-Disposition", "attachment; filename=\"report.txt\""}};
        server.route("/report", report);
        site.start(server.url("/"));
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
        site.state()->root()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
    }

    // The widget the engine renders into, which is the view's focus proxy. Key, mouse and wheel
    // events are sent to it.
    QWidget* renderWidget() { return site.webView()->view()->focusProxy(); }

    // Returns the first visible top-level widget of type T, or null. The permission question and
    // the context menu are found this way.
    template <typename T> T* visibleTopLevel() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
};

TEST(DownloadNames, AreNeverTheNameOfAFileThereOrOfADownloadUnderWay) {
    QTemporaryDir folder;
    for (const char* existing :
         {"report.pdf", "data.tar.gz", ".profile", "README", "a.txt", "a (1).txt"})
        QFile(folder.filePath(existing)).open(QIODevice::WriteOnly);
    const QSet<QString> reserved{"b.txt", "b (1).txt"};
    // A name already taken gets the lowest free " (n)" before its extension. report.pdf becomes
    // report (1).pdf. data.tar.gz keeps .tar.gz together, giving data (1).tar.gz. A leading-dot
    // name or a name without a dot gets the suffix at its end. a (1).txt exists, so a.txt becomes
    // a (2).txt. Names reserved for downloads under way count as taken, so b.txt becomes b
    // (2).txt. Folder parts are dropped, and an empty name or ".." becomes "download".
    const std::vector<std::pair<QString, QString>> cases{
        {"new.pdf", "new.pdf"},
        {"report.pdf", "report (1).pdf"},
        {"data.tar.gz", "data (1).tar.gz"},
        {".profile", ".profile (1)"},
        {"README", "README (1)"},
        {"a.txt", "a (2).txt"},
        {"b.txt", "b (2).txt"},
        {"../../etc/passwd", "passwd"},
        {"", "download"},
        {"..", "download"},
    };
    for (const auto& [wanted, expected] : cases)
        EXPECT_EQ(DownloadSaver::uniqueFileName(folder.path(), wanted, reserved), expected)
            << wanted.toStdString();
}

TEST_F(Browsing, DownloadsGoToTheDownloadsFolderUnderANewNameAndThePageStays) {
    const QString downloads = site.homeFolder() + "/Downloads";
    QDir().mkpath(downloads);
    // The existing report.txt pushes the first download to report (1).txt and the second to report
    // (2).txt, and the old file keeps "old".
    QFile old(downloads + "/report.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    auto content = [&](const QString& name) {
        QFile f(downloads + "/" + name);
        // A missing file reads as empty, so waitUntil keeps polling until the download is written
        // with its content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    site.click("#download");
    ASSERT_TRUE(waitUntil([&] { return content("report (1).txt") == "fresh"; }));
    site.click("#download");
    ASSERT_TRUE(waitUntil([&] { return content("report (2).txt") == "fresh"; }));
    EXPECT_EQ(content("report.txt"), "old");
    // Gives any late navigation half a second before checking that the page stayed put and no new
    // load added a title.
    QTest::qWait(500);
    EXPECT_EQ(site.page()->url(), server.url("/")); // no offline page for a download
    EXPECT_EQ(site.titles.size(), 1);
}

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

TEST_F(Browsing, KeysReloadGoBackAndForwardAndZoom) {
    QTest::keyClick(renderWidget(), Qt::Key_F5);
    // F5 and Ctrl+R each reload: the server sees one more request for "/" and one more title is
    // recorded.
    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 2; }));
    QTest::keyClick(renderWidget(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 3 && site.titles.size() == 3; }));

    site.click("#next");
    ASSERT_TRUE(waitUntil([&] { return site.page()->url().path() == "/next"; }));
    // Alt+Left and Alt+Right walk back and forward between the two pages in the history.
    QTest::keyClick(renderWidget(), Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return site.page()->url().path() == "/"; }));
    QTest::keyClick(renderWidget(), Qt::Key_Right, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return site.page()->url().path() == "/next"; }));

    QWebEnginePage* page = site.page();
    // Zoom steps from 1.0: Ctrl+= gives 1.1, Ctrl++ goes on to 1.25, Ctrl+0 resets to 1.0, and
    // Ctrl+- gives 0.9.
    QTest::keyClick(renderWidget(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(page->zoomFactor(), 1.1);
    QTest::keyClick(renderWidget(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(page->zoomFactor(), 1.25);
    QTest::keyClick(renderWidget(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(page->zoomFactor(), 1.0);
    QTest::keyClick(renderWidget(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(page->zoomFactor(), 0.9);

    const QPoint centre = renderWidget()->rect().center();
    // An upward wheel turn of 120 with Ctrl held zooms in one step, so two turns go from 0.9 to
    // 1.0 and then to 1.1.
    QWheelEvent up(centre, renderWidget()->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(renderWidget(), &up);
    EXPECT_DOUBLE_EQ(page->zoomFactor(), 1.0);
    QApplication::sendEvent(renderWidget(), &up);
    EXPECT_DOUBLE_EQ(page->zoomFactor(), 1.1);
}

TEST_F(Browsing, PermissionAnswersAreRememberedAcrossARestartUntilForgotten) {
    // Asks for the notification permission; the answer the page got, and whether the user was
    // asked (answering with `button` then).
    auto request = [&](const char* button) {
        // Reloading first gives each request a fresh page with its original title, so the answer
        // read afterwards belongs to this request.
        const qsizetype loads = site.titles.size(); // one title per finished load
        site.page()->triggerAction(QWebEnginePage::Reload);
        EXPECT_TRUE(waitUntil([&] { return site.titles.size() > loads; }));
        site.click("#notify");
        QMessageBox* box = nullptr;
        // The 1.5-second wait decides whether a question appeared. No box means a remembered
        // answer was used.
        const bool asked =
            waitUntil([&] { return (box = visibleTopLevel<QMessageBox>()) != nullptr; }, 1500);
        if (asked) {
            EXPECT_TRUE(
                box->text().contains(QStringLiteral("127.0.0.1:%1").arg(server.url("/").port())));
            // The question must name the origin with its port, and the permission in Arabic.
            EXPECT_TRUE(box->text().contains(QStringLiteral("الإشعارات")));
            EXPECT_EQ(site.page()->title(), "Browsing"); // nothing answered before the user does
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QString::fromUtf8(button))
                    b->click();
        }
        EXPECT_TRUE(waitUntil([&] { return site.page()->title().startsWith("answer:"); }));
        return std::pair{asked, site.page()->title()};
    };
    using Outcome = std::pair<bool, QString>;
    // The first request is asked and answered with the deny button. The second is not asked,
    // whatever button is named, and gets the remembered denial.
    EXPECT_EQ(request("الرفض"), Outcome(true, "answer:denied"));
    EXPECT_EQ(request("السماح"), Outcome(false, "answer:denied"));
    // The answer is written to the permissions file, which the restart below reads.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(site.permissionsFile()); }));

    // Forgetting, from the context menu, brings the question back.
    QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier, QPoint(400, 600));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
    QAction* forget = nullptr;
    // The action is found by its Arabic text, the menu entry that forgets the site's permissions.
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("نسيان أذونات الموقع"))
            forget = a;
    ASSERT_NE(forget, nullptr);
    EXPECT_TRUE(forget->isEnabled());
    forget->trigger();
    menu->close();
    // After forgetting, the question is shown again and is granted this time.
    EXPECT_EQ(request("السماح"), Outcome(true, "answer:granted"));

    // A new profile and view, as after a restart, answers from the file.
    const qsizetype titles = site.titles.size();
    // Stopping and starting gives a new profile and view, so a remembered grant can only come from
    // the file.
    site.stop();
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() > titles; }));
    site.state()->root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
    // The deny button is named, but no question appears, and the saved grant answers.
    EXPECT_EQ(request("الرفض"), Outcome(false, "answer:granted"));
}

TEST(PermissionFile, ADamagedOneIsReportedAndIgnoredAndTheNextAnswerReplacesIt) {
    TestHttpServer server;
    HttpResponse page = htmlPage(browsingPage);
    server.route("/", page);
    SiteFixture site;
    QDir().mkpath(QFileInfo(site.permissionsFile()).path());
    QFile damaged(site.permissionsFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The file breaks off in the middle of a JSON object, so it cannot be parsed.
    damaged.write("{\"answers\": [{\"origin\": ");
    damaged.close();

    ::testing::internal::CaptureStderr();
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    site.evaluate("Notification.requestPermission().then(p => document.title = 'answer:' + p)");
    QMessageBox* box = nullptr;
    const bool asked = waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((box = qobject_cast<QMessageBox*>(w)) && box->isVisible())
                return true;
        return false;
    });
    // Standard error is captured from before the start until the question appears, which covers
    // the reading of the file.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(asked);
    // The report must name the path of the ignored file.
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
    // The saved file now holds an allowed notifications answer in place of the damaged content.
    EXPECT_TRUE(json.contains("\"notifications\"")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"allowed\": true")) << json.toStdString();
}

TEST_F(Browsing, TheContextMenuSpeaksArabicAndHasNeitherInspectNorViewSource) {
    // The page itself, a link and a text field: each gives the engine's menu other actions.
    for (const char* where : {"[innerWidth / 2, innerHeight - 20]",
                              "(r => [r.x + 10, r.y + r.height / 2])("
                              "document.getElementById('next').getBoundingClientRect())",
                              "(r => [r.x + 10, r.y + r.height / 2])("
                              "document.getElementById('field').getBoundingClientRect())"}) {
        // Labels any failure with the click point it came from.
        SCOPED_TRACE(where);
        // Each expression gives [x, y] page coordinates to click: near the bottom middle of the
        // page, and just inside the left edge of the link and of the field.
        const QVariantList at = site.evaluate(where).toList();
        ASSERT_EQ(at.size(), 2);
        QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier,
                          QPoint(at[0].toInt(), at[1].toInt()));
        QMenu* menu = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        const std::string shown = texts.join('|').toStdString();
        // At least three entries besides separators, so the menu is not emptied out.
        EXPECT_GE(texts.size(), 3) << shown;
        EXPECT_FALSE(menu->actions().contains(site.page()->action(QWebEnginePage::ViewSource)))
            << shown;
        EXPECT_FALSE(texts.join('|').contains("Inspect", Qt::CaseInsensitive)) << shown;
        // No entry left in the engine's English.
        EXPECT_FALSE(texts.join('|').contains(QRegularExpression("[A-Za-z]"))) << shown;
        EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
        menu->close();
        // Waits for the menu to close, so the next search cannot find the old menu.
        ASSERT_TRUE(waitUntil([&] { return visibleTopLevel<QMenu>() == nullptr; }));
    }
    // The page's own menu still reloads.
    const QVariantList at = site.evaluate("[innerWidth / 2, innerHeight - 20]").toList();
    QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier,
                      QPoint(at[0].toInt(), at[1].toInt()));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
    // The engine's own reload action must be in the page's menu, not just an entry with the same
    // text.
    EXPECT_TRUE(menu->actions().contains(site.page()->action(QWebEnginePage::Reload)));
    menu->close();
}

} // namespace
