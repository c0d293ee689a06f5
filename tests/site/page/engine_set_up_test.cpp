// The engine's once-per-process set-up against a freedesktop portal on a private session bus that
// is slow to answer: the first site page's set-up waits for it a moment only, and a later page's
// asks nothing and changes nothing.
#include "site/page/engine_set_up.h"
#include "support/private_session_bus.h"
#include "support/scoped_environment.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The portal's Settings interface, answering "dark" only after two seconds, from a thread of its
// own as another process would.
class SlowPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit SlowPortal(const QString& address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("slow portal"))) {
        m_thread.start();
        moveToThread(&m_thread);
        m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                             QDBusConnection::ExportAllSlots);
        m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~SlowPortal() override {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("slow portal"));
    }

    int reads() const { return m_reads; }

public slots:
    QDBusVariant Read(const QString&, const QString&) {
        ++m_reads;
        QThread::sleep(2);
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))));
    }

private:
    QThread m_thread;
    QDBusConnection m_bus;
    std::atomic<int> m_reads{0};
};

TEST(EngineSetUp, WaitsForASlowPortalAMomentOnlyAndIsMadeOncePerProcess) {
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram();
    SlowPortal portal(bus.address());
    const ScopedEnvironment gtk("GTK_THEME", "Adwaita:dark");
    const ScopedEnvironment flags("QTWEBENGINE_CHROMIUM_FLAGS", std::nullopt);
    const ScopedEnvironment dictionaries("QTWEBENGINE_DICTIONARIES_PATH", std::nullopt);

    QElapsedTimer first;
    first.start();
    const QString folder = enginesetup::once(QStringLiteral("/opt/First/data"));
    // Asked in line, the portal would hold it half a second, its read's own timeout.
    EXPECT_LT(first.elapsed(), 400) << "the engine's start waited for the portal's answer";
    EXPECT_EQ(folder, QStringLiteral("/opt/First/data/dictionaries"));
    EXPECT_EQ(qgetenv("QTWEBENGINE_DICTIONARIES_PATH"), "/opt/First/data/dictionaries");
    // The portal has not answered in time: the GTK theme decides.
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--blink-settings=preferredColorScheme=0");
    EXPECT_EQ(portal.reads(), 1);

    // A later app of the process (its own data folder) finds it made, and asks the desktop nothing.
    qputenv("GTK_THEME", "Adwaita");
    QElapsedTimer later;
    later.start();
    EXPECT_EQ(enginesetup::once(QStringLiteral("/opt/Second/data")), folder);
    EXPECT_LT(later.elapsed(), 100);
    EXPECT_EQ(qgetenv("QTWEBENGINE_DICTIONARIES_PATH"), "/opt/First/data/dictionaries");
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--blink-settings=preferredColorScheme=0");
    EXPECT_EQ(portal.reads(), 1);
}

} // namespace

#include "engine_set_up_test.moc"
