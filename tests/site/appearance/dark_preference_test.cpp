// The desktop's dark preference: read from a freedesktop portal on a private session bus, else
// from the GTK theme, and handed to the real engine, whose pages then match
// prefers-color-scheme: dark.
#include "site/appearance/dark_preference.h"
#include "site/appearance/dark_preference_read.h"
#include "support/private_session_bus.h"
#include "support/scoped_environment.h"
#include "support/wait_until.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

// The portal's Settings interface as a desktop runs it, answering one colour scheme. It answers
// from a thread of its own, as another process would: the code under test waits for the answer.
class Portal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    Portal(const QString& address, uint scheme)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("portal")))
        , m_scheme(scheme) {
        m_thread.start();
        moveToThread(&m_thread);
        m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                             QDBusConnection::ExportAllSlots);
        m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~Portal() override {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        if (nameSpace != "org.freedesktop.appearance" || key != "color-scheme")
            return QDBusVariant(QVariant());
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(m_scheme))));
    }

private:
    QThread m_thread;
    QDBusConnection m_bus;
    uint m_scheme;
};

TEST(DarkPreference, ThemeNamesAndGtkSettings) {
    for (const char* dark : {"Adwaita-dark", "Adwaita:dark", "Yaru-Dark", "Arc-Dark-solid"})
        EXPECT_TRUE(darkpreference::isDarkThemeName(dark)) << dark;
    for (const char* light : {"Adwaita", "Yaru", "Darkness", "HighContrast", ""})
        EXPECT_FALSE(darkpreference::isDarkThemeName(light)) << light;

    EXPECT_EQ(darkpreference::fromGtkSettings("[Settings]\ngtk-theme-name=Adwaita-dark\n"), true);
    EXPECT_EQ(darkpreference::fromGtkSettings("[Settings]\ngtk-theme-name = Adwaita\n"), false);
    EXPECT_EQ(darkpreference::fromGtkSettings(
                  "[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=1\n"),
              true);
    EXPECT_EQ(darkpreference::fromGtkSettings("[Settings]\ngtk-font-name=Cantarell 11\n"),
              std::nullopt);
}

TEST(DarkPreference, ThePortalsAnswerComesFirstThenTheGtkTheme) {
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qunsetenv("GTK_THEME");
    EXPECT_EQ(darkpreference::ofDesktop(), std::nullopt) << "a desktop that says nothing";

    qputenv("GTK_THEME", "Adwaita:dark");
    EXPECT_EQ(darkpreference::ofDesktop(), true);
    qunsetenv("GTK_THEME");
    QDir().mkpath(config.filePath("gtk-3.0"));
    QFile ini(config.filePath("gtk-3.0/settings.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Settings]\ngtk-theme-name=Yaru-dark\n");
    ini.close();
    EXPECT_EQ(darkpreference::ofDesktop(), true) << "the GTK settings file";

    {
        Portal light(bus.address(), 2);
        EXPECT_EQ(darkpreference::ofDesktop(), false) << "the portal overrides the GTK theme";
    }
    {
        Portal dark(bus.address(), 1);
        EXPECT_EQ(darkpreference::ofDesktop(), true);
    }
    {
        Portal none(bus.address(), 0); // no preference: the GTK theme decides
        EXPECT_EQ(darkpreference::ofDesktop(), true);
    }
}

TEST(DarkPreference, ThePortalIsAskedOnlyOnASessionBusThatIsThere) {
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram();
    const Portal dark(bus.address(), 1);
    EXPECT_EQ(darkpreference::ofPortal(), true);

    // The bus this program is connected to is there, but nothing names it: a start on such a
    // desktop does not set Qt on starting a bus of its own.
    const ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    QTemporaryDir runtime;
    const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.path().toStdString());
    EXPECT_EQ(darkpreference::ofPortal(), std::nullopt);

    // The bus of the user's session, in the runtime folder, is the session bus.
    const QString socket = bus.address().section(QStringLiteral("path="), 1).section(',', 0, 0);
    ASSERT_FALSE(socket.isEmpty()) << qPrintable(bus.address());
    ASSERT_TRUE(QFile::link(socket, runtime.filePath(QStringLiteral("bus"))));
    EXPECT_EQ(darkpreference::ofPortal(), true);
}

TEST(DarkPreference, AReadOnItsOwnThreadIsWaitedForNoLongerThanAsked) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    DarkPreferenceRead read([released] {
        released.wait();
        return std::optional<bool>(true);
    });
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(read.answer(std::chrono::milliseconds(30)), std::nullopt);
    EXPECT_LT(waited.elapsed(), 1000);
    release.set_value();
    EXPECT_EQ(read.answer(std::chrono::seconds(10)), std::optional<std::optional<bool>>(true));

    DarkPreferenceRead silent([] { return std::optional<bool>(); });
    const std::optional<std::optional<bool>> said = silent.answer(std::chrono::seconds(10));
    ASSERT_TRUE(said.has_value()) << "a desktop that says nothing has answered";
    EXPECT_EQ(*said, std::nullopt);
}

TEST(DarkPreference, HandedToTheEngineAPageMatchesTheDarkScheme) {
    darkpreference::handToEngine(true); // before the engine starts in this program
    auto profile = std::make_unique<QWebEngineProfile>();
    auto page = std::make_unique<QWebEnginePage>(profile.get());
    bool loaded = false;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&] { loaded = true; });
    page->setHtml("<!doctype html><p>page");
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    QVariant dark;
    page->runJavaScript("matchMedia('(prefers-color-scheme: dark)').matches",
                        [&](const QVariant& v) { dark = v; });
    ASSERT_TRUE(waitUntil([&] { return dark.isValid(); }));
    EXPECT_TRUE(dark.toBool());
    page.reset();
}

} // namespace

#include "dark_preference_test.moc"
