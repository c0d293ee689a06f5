// A site's notifications on the desktop: the real engine and a real page, a session bus of the
// test's own with a desktop's notification service on it.
#include "site/notifications/freedesktop_notifier_posix.h"
#include "site/support/http_server.h"
#include "site/support/site_fixture.h"
#include "support/private_session_bus.h"
#include "support/test_notification_server.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The page's notify() asks for permission, then makes a Notification and appends each event's name
// to `events` in the order it fires. A permission answer is recorded as "permission:" plus its
// result, so a granted one reads "permission:granted". `window.last` keeps the newest notification
// so that a test can close it from outside.
const QByteArray notesPage = R"html(<!DOCTYPE html><title>Notes</title><script>
const events = [];
function notify(title, options) {
  Notification.requestPermission().then(p => {
    events.push('permission:' + p);
    const n = new Notification(title, options);
    n.onshow = () => events.push('show');
    n.onclick = () => events.push('click');
    n.onclose = () => events.push('close');
    n.onerror = () => events.push('error');
    window.last = n;
  });
}
</script><p>notes</p>)html";

// Serves a 16×16 PNG filled with red at /icon.png. The first test ties the notice's image to this
// icon only by checking that the centre pixel is red.
HttpResponse redIcon() {
    QImage image(16, 16, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    HttpResponse r;
    r.body = png.data();
    r.contentType = "image/png";
    return r;
}

// `desktop` is set only by start(true). After start(false) it stays null, so such a test must not
// touch it.
struct Notifications : ::testing::Test {
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram();
    TestHttpServer server;
    SiteFixture site;
    std::unique_ptr<TestNotificationServer> desktop;

    // Permission is remembered before site.start() so that the page's request resolves as granted,
    // which every expected event list begins with. The wait for one title is the sign that the
    // page has loaded.
    void start(bool withService) {
        if (withService)
            desktop = std::make_unique<TestNotificationServer>(bus.address());
        HttpResponse page;
        page.body = notesPage;
        server.route("/", page);
        server.route("/icon.png", redIcon());
        site.rememberPermission(server.url("/"), "notifications", true);
        site.start(server.url("/"));
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    }

    // Reads the page's array again on each call. eventsContain() keeps polling until the name
    // appears, and returns false when waitUntil gives up.
    QStringList events() { return site.evaluate("events").toStringList(); }
    bool eventsContain(const QString& event) {
        return waitUntil([&] { return events().contains(event); });
    }
};

TEST_F(Notifications, ReachTheDesktopAndTheUsersClickAndCloseReachThePage) {
    start(true);
    // The body carries `<b>` and `&` so the check below can tell escaped text apart from markup
    // the page tried to pass through.
    site.evaluate("notify('وصل طلبك', {body: 'الطلب <b>42</b> & جاهز', icon: '/icon.png'})");
    ASSERT_TRUE(waitUntil([&] { return desktop->notices.size() == 1; }));
    const ReceivedNotice notice = desktop->notices.front();
    EXPECT_EQ(notice.appName, "Shop");
    EXPECT_EQ(notice.appIcon, "veltoapps-Shop") << "the icon its launcher names";
    EXPECT_EQ(notice.title, "وصل طلبك");
    // The service reads markup: the page's text arrives escaped, never as markup of its own.
    EXPECT_EQ(notice.body, "الطلب &lt;b&gt;42&lt;/b&gt; &amp; جاهز");
    // In the freedesktop notification spec, "default" is the action invoked when the notice itself
    // is clicked, which is what makes the click below reach the page.
    EXPECT_TRUE(notice.actions.contains("default"));
    ASSERT_FALSE(notice.image.isNull());
    EXPECT_EQ(notice.image.pixelColor(notice.image.rect().center()), QColor(Qt::red));
    ASSERT_TRUE(eventsContain("show")) << events().join(',').toStdString();
    // Exactly two events at this point: neither a click nor a close has happened yet.
    EXPECT_EQ(events(), QStringList({"permission:granted", "show"}));

    // A different window is made active first, so the later activeWindow() check proves that the
    // click raised the site's window rather than finding it already in front.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    desktop->click(notice.id);
    ASSERT_TRUE(eventsContain("click")) << events().join(',').toStdString();
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == site.state()->root(); }));

    desktop->dismiss(notice.id);
    ASSERT_TRUE(eventsContain("close")) << events().join(',').toStdString();
    // The full list in order: the click did not close the notice, and the close came only from the
    // dismissal.
    EXPECT_EQ(events(), QStringList({"permission:granted", "show", "click", "close"}));
}

// With no icon option, the notice takes the window's icon. Blue, unlike the red page icon, shows
// which image was used.
TEST_F(Notifications, ANoticeWithoutAnIconOfItsOwnShowsTheAppsIcon) {
    start(true);
    QPixmap appIcon(32, 32);
    appIcon.fill(Qt::blue);
    site.state()->root()->window()->setWindowIcon(QIcon(appIcon));
    site.evaluate("notify('وصل طلبك', {body: 'جاهز'})");
    ASSERT_TRUE(waitUntil([&] { return desktop->notices.size() == 1; }));
    const QImage image = desktop->notices.front().image;
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(image.rect().center()), QColor(Qt::blue));
}

// Both notifications share the tag 'order'. The desktop must get the second as a replacement of
// the first, carrying the first's id in `replaces`.
TEST_F(Notifications, OneThePageReplacesOrClosesLeavesTheDesktop) {
    start(true);
    site.evaluate("notify('أول', {body: 'a', tag: 'order'})");
    ASSERT_TRUE(waitUntil([&] { return desktop->notices.size() == 1; }));
    ASSERT_TRUE(eventsContain("show"));
    site.evaluate("notify('ثان', {body: 'b', tag: 'order'})");
    ASSERT_TRUE(waitUntil([&] { return desktop->notices.size() == 2; }));
    const quint32 id = desktop->notices.front().id;
    EXPECT_EQ(desktop->notices.back().replaces, id);
    // The page hears a second "show" for the replacement.
    ASSERT_TRUE(waitUntil([&] { return events().count("show") == 2; }));

    site.evaluate("window.last.close()");
    ASSERT_TRUE(waitUntil([&] { return !desktop->closeRequests.empty(); }));
    // window.last is the second notification, yet the close request names the first id: the test
    // expects the replacement to keep the id it replaced.
    EXPECT_EQ(desktop->closeRequests, std::vector<quint32>{id});
}

TEST_F(Notifications, WithoutANotificationServiceThePageIsToldNothingWasShown) {
    start(false); // the bus is there, the service's name is not owned
    site.evaluate("notify('لا أحد', {body: 'x'})");
    ASSERT_TRUE(eventsContain("close")) << events().join(',').toStdString();
    // The pause gives a late "show" or "error" time to arrive, so the exact list below also proves
    // that none came.
    QTest::qWait(300);
    EXPECT_EQ(events(), QStringList({"permission:granted", "close"}));
}

// Connecting to a socket path that does not exist yields a bus connection that is not connected.
TEST(DesktopNotifier, WithoutASessionBusNothingIsShown) {
    FreedesktopNotifier notifier(
        "Shop",
        [] { return QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus"); },
        nullptr);
    bool answered = false;
    // Seeded with 7 so that a nullopt at the end proves the callback wrote the value.
    std::optional<quint32> id = 7;
    QObject context;
    notifier.show({"t", "b", {}, {}, 0}, &context, [&](std::optional<quint32> given) {
        answered = true;
        id = given;
    });
    // Right after show() returns the callback has not run, so the answer always arrives later,
    // through the event loop.
    EXPECT_FALSE(answered); // never from inside the call
    ASSERT_TRUE(waitUntil([&] { return answered; }, 5000));
    EXPECT_EQ(id, std::nullopt);
}

} // namespace
