// What a start takes from outside and what it shows the desktop: the built program as a real
// process on the test run's display, given a command line it must not hand on, a configuration
// file far too large, a name of its own, and Qt's logging rules or none.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;
constexpr QRgb builderTopBar = qRgb(0x15, 0x65, 0xC0); // the light appearance of a first start

class Outside : public ProgramOnDisplay {
protected:
    // A copy of the program in its own folder, as a site app of `path` when that is not empty.
    QString copy(const QString& folder, const QString& exeName, const QString& path = {}) {
        const QString exe = copyProgramFolder(m_root.filePath(folder), exeName);
        if (!path.isEmpty())
            writeFile(m_root.filePath(folder + "/app_config.txt"), m_server.url(path).toUtf8());
        return exe;
    }

    std::unique_ptr<RunningProgram> start(const QString& exe, const QStringList& arguments = {},
                                          const QProcessEnvironment& environment = {}) {
        return startProgram(exe, m_home, m_root.path(), arguments, environment);
    }

    bool siteRequested(const QString& path) {
        return QTest::qWaitFor([&] { return m_server.requests().contains("GET " + path); },
                               windowTimeoutMs);
    }

    static bool showsTheBuilder(const QString& window) {
        return QTest::qWaitFor(
            [&] { return (windowPixel(window, 200, 20) | 0xFF000000) == builderTopBar; },
            windowTimeoutMs);
    }
};

TEST_F(Outside, TheCommandLineReachesNeitherTheWebEngineNorTheToolkit) {
    {
        SCOPED_TRACE("a debugging port asked of the web engine");
        const quint16 port = freePort();
        auto site =
            start(copy("site", "Shop.exe", "/shop"),
                  {"--webEngineArgs", QStringLiteral("--remote-debugging-port=%1").arg(port)});
        ASSERT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty());
        ASSERT_TRUE(siteRequested("/shop"));
        QTest::qWait(1000);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_FALSE(socket.waitForConnected(2000)) << "a debugging endpoint is open on " << port;
        EXPECT_EQ(site->process->state(), QProcess::Running);
    }
    {
        SCOPED_TRACE("a style sheet asked of the toolkit");
        const QString sheet = m_root.filePath("red.qss");
        writeFile(sheet, "* { background-color: #ff0000; color: #ff0000; border-color: #ff0000; }");
        auto builder = start(copy("builder", "Maker.exe"), {"-stylesheet", sheet});
        const QString window = waitForWindow("Maker", windowTimeoutMs);
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(showsTheBuilder(window));
        // The form under the top bar, a field's face and the log stay as the builder draws them.
        for (const QPoint at :
             {QPoint(30, 80), QPoint(600, 130), QPoint(600, 450), QPoint(40, 650)})
            EXPECT_NE(qRgb(255, 0, 0), windowPixel(window, at.x(), at.y()) | 0xFF000000)
                << "red at " << at.x() << "," << at.y();
    }
}

TEST_F(Outside, AConfigurationFarTooLargeStartsTheBuilderAtOnceAndIsLeftAlone) {
    // The same builder start without a configuration is the measure.
    QElapsedTimer clock;
    clock.start();
    auto plain = start(copy("plain", "Plain.exe"));
    const QString plainWindow = waitForWindow("Plain", windowTimeoutMs);
    ASSERT_FALSE(plainWindow.isEmpty());
    ASSERT_TRUE(showsTheBuilder(plainWindow));
    const qint64 plainMs = clock.elapsed();
    const qint64 plainPeak = peakMemoryKiB(plain->process->processId());

    const QString exe = copy("huge", "Huge.exe");
    const QString config = m_root.filePath("huge/app_config.txt");
    const QByteArray content = "http://" + QByteArray(50 << 20, 'a');
    writeFile(config, content);
    clock.restart();
    auto huge = start(exe);
    const QString hugeWindow = waitForWindow("Huge", windowTimeoutMs);
    ASSERT_FALSE(hugeWindow.isEmpty());
    ASSERT_TRUE(showsTheBuilder(hugeWindow));
    const qint64 hugeMs = clock.elapsed();
    const qint64 hugePeak = peakMemoryKiB(huge->process->processId());
    std::printf("[ measured ] builder shown after %lld ms, peak %lld KiB; with a 50 MiB "
                "configuration after %lld ms, peak %lld KiB\n",
                static_cast<long long>(plainMs), static_cast<long long>(plainPeak),
                static_cast<long long>(hugeMs), static_cast<long long>(hugePeak));

    EXPECT_LT(hugePeak, plainPeak + 16 * 1024) << "the file was read into memory";
    EXPECT_LT(hugeMs, plainMs + 1000);
    QString errors;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            errors += QString::fromUtf8(huge->standardError());
            return errors.contains("too large");
        },
        windowTimeoutMs))
        << errors.toStdString();
    EXPECT_TRUE(errors.contains(config)) << errors.toStdString();
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), content);
}

TEST_F(Outside, EachCopyIsItsOwnAppToTheDesktopWithItsProfileInTheSharedPlace) {
    auto program = start(copy("MyApp1", "MyApp1.exe", "/myapp"));
    const QString window = waitForWindow("MyApp1", windowTimeoutMs);
    ASSERT_FALSE(window.isEmpty());
    // The launcher says StartupWMClass=MyApp1: both parts of the class must be that name.
    EXPECT_EQ(windowProperty(window, "WM_CLASS"), R"(WM_CLASS(STRING) = "MyApp1", "MyApp1")");
    ASSERT_TRUE(siteRequested("/myapp"));

    // The profile stays in the place every copy shares, named after the app, with its lock.
    const QString profile = m_home + "/.local/share/Veltorum/Tessarine/WebProfiles/MyApp1";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFile::exists(profile + "/Cookies"); }, windowTimeoutMs));
    EXPECT_TRUE(QFile::exists(profile + "/instance.lock"));
    QDirIterator it(m_home, {"Cookies", "instance.lock"}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_TRUE(path.startsWith(profile + "/")) << path.toStdString();
    }
}

TEST_F(Outside, ASiteAppStartsQuietlyUnlessQtLoggingIsAskedFor) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "logging asked for" : "no logging asked for");
        QProcessEnvironment environment;
        if (asked)
            environment.insert("QT_LOGGING_RULES", "qt.webenginecontext.info=true");
        const QString name = asked ? "Loud" : "Quiet";
        auto site = start(copy(name, name + ".exe", "/" + name), {}, environment);
        ASSERT_FALSE(waitForWindow(name, windowTimeoutMs).isEmpty());
        ASSERT_TRUE(siteRequested("/" + name));
        QTest::qWait(1000);
        const QString errors = QString::fromUtf8(site->standardError());
        EXPECT_EQ(errors.contains("qt.webenginecontext"), asked) << errors.toStdString();
    }
}

} // namespace
