// Permission questions and the user's remembered answers. Real engine, local HTTP server.
#include "site/permissions/permission_memory.h"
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

#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST_F(Browsing, PermissionAnswersAreRememberedAcrossARestartUntilForgotten) {
    // Asks for the notification permission; the answer the page got, and whether the user was
    // asked (answering with `button` then).
    auto request = [&](const char* button) {
        const qsizetype loads = site.titles.size(); // one title per finished load
        site.page()->triggerAction(QWebEnginePage::Reload);
        EXPECT_TRUE(waitUntil([&] { return site.titles.size() > loads; }));
        site.click("#notify");
        QMessageBox* box = nullptr;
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
        EXPECT_TRUE(waitUntil([&] { return site.page()->title().startsWith("answer:"); }));
        return std::pair{asked, site.page()->title()};
    };
    using Outcome = std::pair<bool, QString>;
    EXPECT_EQ(request("الرفض"), Outcome(true, "answer:denied"));
    EXPECT_EQ(request("السماح"), Outcome(false, "answer:denied"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(site.permissionsFile()); }));

    // Forgetting, from the context menu, brings the question back.
    QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier, QPoint(400, 600));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
    QAction* forget = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("نسيان أذونات الموقع"))
            forget = a;
    ASSERT_NE(forget, nullptr);
    EXPECT_TRUE(forget->isEnabled());
    forget->trigger();
    menu->close();
    EXPECT_EQ(request("السماح"), Outcome(true, "answer:granted"));

    // A new profile and view, as after a restart, answers from the file.
    const qsizetype titles = site.titles.size();
    site.stop();
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() > titles; }));
    site.state()->root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
    EXPECT_EQ(request("الرفض"), Outcome(false, "answer:granted"));
}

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
    const bool asked = waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((box = qobject_cast<QMessageBox*>(w)) && box->isVisible())
                return true;
        return false;
    });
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
    EXPECT_TRUE(json.contains("\"notifications\"")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"allowed\": true")) << json.toStdString();
}

TEST(PermissionFile, OneDamagedAnswerLeavesTheOthersKeptAlsoAfterTheNextSave) {
    QTemporaryDir folder;
    const QString file = folder.filePath("permissions.json");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(R"({"answers": [
            {"origin": "https://maps.example", "feature": "geolocation", "allowed": true},
            {"origin": "https://chat.example", "feature": "notifications"},
            "not an answer",
            {"origin": 7, "feature": "camera", "allowed": true},
            {"origin": "https://news.example", "feature": "notifications", "allowed": false}
        ]})");
    }
    ::testing::internal::CaptureStderr();
    {
        PermissionMemory memory(file, nullptr);
        EXPECT_EQ(memory.answer(QUrl("https://maps.example"), QWebEnginePage::Geolocation), true);
        EXPECT_EQ(memory.answer(QUrl("https://news.example"), QWebEnginePage::Notifications),
                  false);
        EXPECT_EQ(memory.answer(QUrl("https://chat.example"), QWebEnginePage::Notifications),
                  std::nullopt);
        memory.remember(QUrl("https://shop.example"), QWebEnginePage::Notifications, true);
    } // waits for the save
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Ignoring 3 answer(s)"), std::string::npos) << errors;

    PermissionMemory again(file, nullptr);
    EXPECT_EQ(again.answer(QUrl("https://maps.example"), QWebEnginePage::Geolocation), true);
    EXPECT_EQ(again.answer(QUrl("https://news.example"), QWebEnginePage::Notifications), false);
    EXPECT_EQ(again.answer(QUrl("https://shop.example"), QWebEnginePage::Notifications), true);
}

TEST(PermissionFile, ASpecialFileInItsPlaceIsNeverWaitedForNorReadWithoutEnd) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath("fifo/permissions.json");
    const QString zero = folder.filePath("zero/permissions.json");
    ASSERT_TRUE(QDir().mkpath(folder.filePath("fifo")));
    ASSERT_TRUE(QDir().mkpath(folder.filePath("zero")));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", zero));

    for (const QString& file : {fifo, zero}) {
        ::testing::internal::CaptureStderr();
        auto memory = std::make_unique<PermissionMemory>(file, nullptr);
        // Asked on a thread of the test's, so that a memory that waits for ever fails the test
        // instead of hanging it.
        auto asked = std::async(std::launch::async, [&] {
            return memory->answer(QUrl("https://maps.example"), QWebEnginePage::Geolocation);
        });
        const bool answered = asked.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!answered) {
            // Lets a reader stuck on the FIFO go, so that the test can end.
            const int writer = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        asked.wait();
        const std::string errors = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(answered) << "waited for " << file.toStdString();
        EXPECT_EQ(asked.get(), std::nullopt);
        EXPECT_NE(errors.find("not a regular file"), std::string::npos) << errors;
    }

    // The next answer replaces the FIFO with the program's own file.
    {
        PermissionMemory memory(fifo, nullptr);
        memory.remember(QUrl("https://maps.example"), QWebEnginePage::Geolocation, true);
    }
    EXPECT_TRUE(QFileInfo(fifo).isFile());
    PermissionMemory again(fifo, nullptr);
    EXPECT_EQ(again.answer(QUrl("https://maps.example"), QWebEnginePage::Geolocation), true);
}

} // namespace
