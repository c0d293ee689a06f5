// Unread counts: the count a page gives through setAppBadge()/clearAppBadge() and the counter of
// its title, from the real engine against a local server, and the launcher's D-Bus signal seen on
// a private session bus.
#include "site/badges/launcher_badge.h"
#include "site/badges/unread_count.h"
#include "site/support/page_fixtures.h"
#include "support/private_session_bus.h"
#include "support/wait_until.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Only a positive whole number in parentheses at the start of the title counts, and leading spaces
// are allowed. "99+" reads as 99. Zero, a negative number, a word, or a counter at the end of the
// title gives no count.
TEST(UnreadCount, TheCounterAtTheHeadOfATitle) {
    struct Case {
        const char* title;
        std::optional<qint64> count;
    };
    const Case cases[] = {
        {"(3) Inbox", 3},
        {" (12) Chat - Team", 12},
        {"(99+) Inbox", 99},
        {"Inbox", std::nullopt},
        {"(0) Inbox", std::nullopt},
        {"Inbox (3)", std::nullopt},
        {"(three) Inbox", std::nullopt},
        {"(-2) Inbox", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnreadCount::countInTitle(QString::fromUtf8(c.title)), c.count) << c.title;
}

// Every Update signal of the launcher protocol on a bus, as a dock sees it.
class Dock final : public QObject {
    Q_OBJECT
public:
    // One Update signal: the app id, the property map that holds count and count-visible, and the
    // object path it was sent from.
    struct Update {
        QString app;
        QVariantMap properties;
        QString path;
    };
    // Appended in arrival order as the event loop delivers signals; tests poll its size through
    // waitUntil.
    std::vector<Update> updates;

    // Uses its own named connection, so it receives the badge's signals as a separate client
    // would. The empty service and path match any sender and any object path.
    explicit Dock(const QString& address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("dock"))) {
        m_bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                      QStringLiteral("Update"), this, SLOT(onUpdate(QDBusMessage)));
    }
    // Disconnecting by name releases the named connection, so the next Dock can connect under the
    // same name.
    ~Dock() override { QDBusConnection::disconnectFromBus(QStringLiteral("dock")); }

private slots:
    // Argument 0 is the app id. Argument 1 is the property map, which arrives as a D-Bus argument
    // and needs qdbus_cast to become a QVariantMap.
    void onUpdate(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        updates.push_back(
            {args.value(0).toString(), qdbus_cast<QVariantMap>(args.value(1)), message.path()});
    }

private:
    QDBusConnection m_bus;
};

TEST(LauncherBadge, TellsTheDockTheCountOfTheAppsDesktopEntryOnlyWhenItChanges) {
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram();
    Dock dock(bus.address());
    {
        LauncherBadge badge(QStringLiteral("Shop.desktop"), nullptr);
        // Four show calls give three signals. The repeated 3 sends nothing, nullopt sends count 0
        // hidden, and 7 sends again. Destroying the badge while 7 is shown adds a fourth signal
        // that hides it.
        badge.show(3);
        badge.show(3);
        badge.show(std::nullopt);
        badge.show(7);
        ASSERT_TRUE(waitUntil([&] { return dock.updates.size() == 3; }, 5000));
    } // the app ends with a count shown: the dock is told to drop it
    ASSERT_TRUE(waitUntil([&] { return dock.updates.size() == 4; }, 5000));
    // Each pair is the count and the count-visible flag of one signal, in order.
    const std::vector<std::pair<qint64, bool>> expected{
        {3, true}, {0, false}, {7, true}, {0, false}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const Dock::Update& update = dock.updates[i];
        EXPECT_EQ(update.app, "application://Shop.desktop");
        EXPECT_EQ(update.path, LauncherBadge::objectPath);
        // The protocol's types: a 64-bit count and a boolean.
        EXPECT_EQ(update.properties.value("count").metaType(), QMetaType::fromType<qint64>());
        EXPECT_EQ(update.properties.value("count").toLongLong(), expected[i].first) << i;
        EXPECT_EQ(update.properties.value("count-visible").toBool(), expected[i].second) << i;
    }
}

// Each test gets its own server, profile and page. UnreadCount is built on the page and reports
// the count the tests check.
struct PageBadges : ::testing::Test {
    TestHttpServer server;
    std::unique_ptr<QWebEngineProfile> profile = std::make_unique<QWebEngineProfile>();
    std::unique_ptr<QWebEnginePage> page = std::make_unique<QWebEnginePage>(profile.get());
    UnreadCount* unread = new UnreadCount(page.get());

    ~PageBadges() override {
        page.reset(); // before its profile
    }

    void open(const QByteArray& body) {
        HttpResponse r;
        r.body = body;
        server.route("/", r);
        bool loaded = false;
        // waitUntil keeps spinning until loadFinished sets the flag, so open returns only once the
        // page has loaded.
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&] { loaded = true; });
        page->load(server.url("/"));
        ASSERT_TRUE(waitUntil([&] { return loaded; }));
    }
    void run(const QString& script) {
        bool done = false;
        // The callback runs after the script has run, so later checks see its effects on the page.
        page->runJavaScript(script, [&](const QVariant&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
};

TEST_F(PageBadges, TheBadgeASiteSetsTakesThePlaceOfItsTitlesCounterUntilItIsCleared) {
    ASSERT_NO_FATAL_FAILURE(open("<!doctype html><title>(2) Inbox</title><p>mail"));
    // Before any badge call, the count comes from the title's counter.
    ASSERT_TRUE(waitUntil([&] { return unread->count() == 2; })) << "the title's counter";

    run("navigator.setAppBadge(5).then(() => document.title = 'set')");
    ASSERT_TRUE(waitUntil([&] { return unread->count() == 5; }));
    EXPECT_TRUE(waitUntil([&] { return page->title() == "set"; })) << "the promise resolves";
    // After a badge is set, the title "set" has no counter, and it leaves the badge's 5 in place.
    EXPECT_EQ(unread->count(), 5) << "a title without a counter leaves the badge";

    run("document.title = '(9) Inbox'; navigator.clearAppBadge()");
    // clearAppBadge hands the count back to the title, which now reads 9.
    EXPECT_TRUE(waitUntil([&] { return unread->count() == 9; })) << "the title counts again";
    run("navigator.setAppBadge(0)");
    run("document.title = 'Inbox'");
    // setAppBadge(0), followed by a title with no counter, leaves no count at all.
    EXPECT_TRUE(waitUntil([&] { return !unread->count().has_value(); }));

    // Refused as the engine refuses it, and nothing shown.
    run("navigator.setAppBadge(-1).catch(e => document.title = e.name)");
    // A negative badge is rejected with a TypeError, and the page writes the error's name into its
    // title.
    EXPECT_TRUE(waitUntil([&] { return page->title() == "TypeError"; }));
    EXPECT_FALSE(unread->count().has_value());
}

TEST_F(PageBadges, AnEmbeddedFrameCountsForNothing) {
    HttpResponse frame;
    frame.body = "<!doctype html><script>navigator.setAppBadge(4)</script>";
    server.route("/frame", frame);
    ASSERT_NO_FATAL_FAILURE(open("<!doctype html><title>Home</title><iframe src='/frame'></iframe>"
                                 "<script>frames[0].onload = () => document.title = 'framed';"
                                 "</script>"));
    // The server counts the frame's request. The half-second wait then gives the frame's
    // setAppBadge time to arrive before the check that it changed nothing.
    ASSERT_TRUE(waitUntil([&] { return server.count("/frame") == 1; }));
    QTest::qWait(500);
    EXPECT_FALSE(unread->count().has_value());
}

TEST(SitePageBadges, TheSitesCountReachesTheAppsLauncherAndTheWindowKeepsTheAppsName) {
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram();
    Dock dock(bus.address());
    TestHttpServer server;
    server.route("/", htmlPage("<!doctype html><title>(3) Inbox</title><p>mail"));
    SiteFixture site;
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    // Only one title is recorded, and it is the app's name, even though the page's own title
    // carries a counter.
    EXPECT_EQ(site.titles, QStringList{"Shop"}) << "the window is titled with the app's name";
    // The count reaches the dock over the private bus after the site starts, so a longer timeout
    // is allowed.
    ASSERT_TRUE(waitUntil([&] { return !dock.updates.empty(); }, 10000));
    EXPECT_EQ(dock.updates.back().app, "application://Shop.desktop");
    EXPECT_EQ(dock.updates.back().properties.value("count").toLongLong(), 3);

    site.evaluate("navigator.setAppBadge(12)");
    ASSERT_TRUE(waitUntil(
        [&] { return dock.updates.back().properties.value("count").toLongLong() == 12; }, 10000));
    site.stop(); // the app ends: its count leaves the launcher
    // The last signal must be the hiding one, sent when the site stops.
    ASSERT_TRUE(waitUntil(
        [&] { return !dock.updates.back().properties.value("count-visible").toBool(); }, 5000));
}

} // namespace

#include "badges_test.moc"
