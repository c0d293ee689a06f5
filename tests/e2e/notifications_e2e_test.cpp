// The real program, started from an installed-app folder, with a session bus of the test's own
// as the desktop's: a site's notification reaches the desktop's notification service, and the
// user's click and closing of it reach the site.
#include "e2e/support/program_under_test.h"
#include "support/private_session_bus.h"
#include "support/test_notification_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The page asks for permission and reports each outcome by fetching a path that the recording
// server logs: /refused if not granted, then /shown, /clicked and /closed from the notification's
// handlers. window.kept keeps the notification referenced from the page after the callback
// returns.
const QByteArray notifyingPage = R"html(<!doctype html><title>Orders</title><script>
Notification.requestPermission().then(p => {
  if (p !== 'granted') { fetch('/refused'); return; }
  const n = new Notification('طلب جديد', {body: 'وصل طلبك رقم 7'});
  n.onshow = () => fetch('/shown');
  n.onclick = () => fetch('/clicked');
  n.onclose = () => fetch('/closed');
  window.kept = n;
});
</script><p>orders</p>)html";

// An app's folder with the site at `url`, whose notifications the user allowed on an earlier run.
QString installAllowingNotifications(const QTemporaryDir& root, const QString& name,
                                     const RecordingHttpServer& server, const QString& path) {
    // The config names the site with `path`, so two apps installed this way can share one server
    // and still load different pages.
    const QString exe = copyProgramFolder(root.filePath("VeltoApps/" + name), name + ".exe");
    writeFile(root.filePath("VeltoApps/" + name + "/app_config.txt"), server.url(path).toUtf8());
    // The profile folder sits under root/home, the home the tests pass to startProgram, and is
    // named after the app.
    const QString profile =
        root.filePath("home/.local/share/Veltorum/Tessarine/WebProfiles/" + name);
    QDir().mkpath(profile);
    writeFile(profile + "/permissions.json",
              QStringLiteral(R"({"answers": [{"origin": "http://127.0.0.1:%1",)"
                             R"( "feature": "notifications", "allowed": true}]})")
                  .arg(server.port())
                  .toUtf8());
    return exe;
}

TEST(NotificationsEndToEnd, ASitesNotificationReachesTheDesktopAndItsClickAndCloseReachTheSite) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
        << "this test starts the program on a display: run it under xvfb-run";
    // The fake notification service registers on the same private bus the started program uses as
    // its session bus. Without that, no notice would ever arrive.
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram(); // the program's session bus
    TestNotificationServer desktop(bus.address());
    RecordingHttpServer server;
    server.answerWith(notifyingPage);

    QTemporaryDir root(QString::fromLatin1(shortTemporaryFolder));
    const QString home = root.filePath("home");
    // The folder name Shop is the app's name, and the first assertion below expects it as appName.
    const QString exe = copyProgramFolder(root.filePath("VeltoApps/Shop"), "Shop.exe");
    QFile config(root.filePath("VeltoApps/Shop/app_config.txt"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(server.url("/").toUtf8());
    config.close();
    // The user allowed the site's notifications on an earlier run.
    const QString profile = home + "/.local/share/Veltorum/Tessarine/WebProfiles/Shop";
    QDir().mkpath(profile);
    QFile answers(profile + "/permissions.json");
    ASSERT_TRUE(answers.open(QIODevice::WriteOnly));
    // This is the same answer that installAllowingNotifications writes, written inline here.
    answers.write(QStringLiteral(R"({"answers": [{"origin": "http://127.0.0.1:%1",)"
                                 R"( "feature": "notifications", "allowed": true}]})")
                      .arg(server.port())
                      .toUtf8());
    answers.close();

    auto program = startProgram(exe, home, root.path());
    // The 60-second bound covers the program starting, the page loading and the permission being
    // granted. On timeout, the server's request log and the program's stderr show which step was
    // missed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.notices.empty(); }, 60000))
        << "requests: " << server.requests().join(", ").toStdString()
        << "\nstderr: " << program->standardError().toStdString();
    const ReceivedNotice notice = desktop.notices.front();
    EXPECT_EQ(notice.appName, "Shop");
    EXPECT_EQ(notice.title, "طلب جديد");
    EXPECT_EQ(notice.body, "وصل طلبك رقم 7");
    // A notice arriving at the desktop does not prove the page heard it was shown; the fetch of
    // /shown does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("GET /shown"); }, 10000))
        << server.requests().join(", ").toStdString();

    // Click comes before dismiss, so /clicked and /closed each trace back to one user action.
    desktop.click(notice.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("GET /clicked"); }, 10000))
        << server.requests().join(", ").toStdString();
    desktop.dismiss(notice.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("GET /closed"); }, 10000))
        << server.requests().join(", ").toStdString();
    // Exactly one notice, and no /refused fetch, show that the stored answer was used without
    // asking again.
    EXPECT_EQ(desktop.notices.size(), 1u);
    EXPECT_FALSE(server.requests().contains("GET /refused"));
}

// An app whose window another app's process holds (the engine host) still sends its notices under
// its own name, and their clicks reach its own page.
TEST(NotificationsEndToEnd, AnAppHeldBesideAnotherNotifiesUnderItsOwnName) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
        << "this test starts the program on a display: run it under xvfb-run";
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram();
    TestNotificationServer desktop(bus.address());
    RecordingHttpServer server;
    server.answer("/mail", QByteArray("<!doctype html><title>Mail</title><p>mail</p>"));
    server.answer("/shop", notifyingPage);
    QTemporaryDir root(QString::fromLatin1(shortTemporaryFolder));
    const QString home = root.filePath("home");
    const QString mail = installAllowingNotifications(root, "Mail", server, "/mail");
    const QString shop = installAllowingNotifications(root, "Shop", server, "/shop");

    // Mail starts first and becomes the process that holds the engine; the test waits for its page
    // request before starting Shop.
    auto host = startProgram(mail, home, root.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("GET /mail"); }, 60000))
        << host->standardError().toStdString();
    auto later = startProgram(shop, home, root.path());
    // Shop's own process must end with status 0, which the message reads as Shop having been
    // handed to Mail's process.
    ASSERT_TRUE(later->process->waitForFinished(15000));
    ASSERT_EQ(later->process->exitCode(), 0) << "Shop did not open in Mail's process";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.notices.empty(); }, 60000))
        << "requests: " << server.requests().join(", ").toStdString()
        << "\nstderr: " << host->standardError().toStdString();
    const ReceivedNotice notice = desktop.notices.front();
    // The notice comes from Mail's process, yet it must carry Shop's name.
    EXPECT_EQ(notice.appName, "Shop");
    EXPECT_EQ(notice.title, "طلب جديد");
    desktop.click(notice.id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("GET /clicked"); }, 10000))
        << server.requests().join(", ").toStdString();
}

} // namespace
