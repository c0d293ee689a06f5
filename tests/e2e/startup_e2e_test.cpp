// The built program started as a real process from copies of its folder: it forms its title from
// its own file name, reads app_config.txt beside itself only, and picks the site page or the
// builder from that file's content.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

class StartUp : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        m_elsewhere = m_root.filePath("elsewhere");
        QDir().mkpath(m_elsewhere);
        // A configuration in the current folder must never be read: it points at a path the
        // server would record.
        writeFile(m_elsewhere + "/app_config.txt", m_server.url("/from-working-folder").toUtf8());
    }

    QString programFolder(const QString& name) const { return m_root.filePath(name); }

    QString m_elsewhere;
};

struct ModeCase {
    const char* what;
    QByteArray config; // "%URL%" is replaced by the server's address of the case's path
    bool hasFile;
    bool siteMode;
};

TEST_F(StartUp, ChoosesTheScreenFromTheConfigurationBesideTheExecutable) {
    const std::vector<ModeCase> cases{
        {"blanks and a line break around the address", " \t %URL%\r\n", true, true},
        {"a byte-order mark before the address", "\xEF\xBB\xBF%URL%", true, true},
        {"the scheme in capitals", "HTTP://%HOSTPORT%/caps", true, false},
        {"an empty file", "", true, false},
        {"blanks and line breaks only", "  \n\t \r\n", true, false},
        {"no file at all", "", false, false},
        {"bytes that are not UTF-8", "%URL%\xFF\xFE", true, false},
    };
    int index = 0;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QStringLiteral("/case%1").arg(index);
        const QString folder = programFolder(QStringLiteral("program%1").arg(index++));
        const QString exe = copyProgramFolder(folder, "Shop.exe");
        QByteArray config = c.config;
        config.replace("%URL%", m_server.url(path).toUtf8());
        config.replace("%HOSTPORT%",
                       QByteArray("127.0.0.1:") + QByteArray::number(m_server.port()));
        if (c.hasFile)
            writeFile(folder + "/app_config.txt", config);

        auto program = startProgram(exe, m_home, m_elsewhere);
        const QString window = waitForWindow("Shop", windowTimeoutMs);
        ASSERT_FALSE(window.isEmpty())
            << "no window titled Shop; program "
            << (program->process->state() == QProcess::NotRunning ? "ended" : "still running")
            << " (exit " << program->process->exitCode()
            << "), stderr: " << program->process->readAllStandardError().toStdString();

        if (c.siteMode) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET " + path); },
                                        windowTimeoutMs))
                << "the site page did not request " << path.toStdString();
        } else {
            // The builder's top bar is dark blue in the light appearance of a first start.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return qRgb(0x15, 0x65, 0xC0) == (windowPixel(window, 200, 20) | 0xFF000000);
                },
                windowTimeoutMs))
                << "no builder top bar";
            QTest::qWait(500);
            EXPECT_FALSE(m_server.requests().contains("GET " + path));
        }
    }
    EXPECT_FALSE(m_server.requests().contains("GET /from-working-folder"))
        << "read a configuration from the current folder";
}

TEST_F(StartUp, ReportsAConfigurationThatIsNotUtf8AndLeavesItAlone) {
    const QString folder = programFolder("bad");
    const QString exe = copyProgramFolder(folder, "Shop.exe");
    const QByteArray bytes = "http://127.0.0.1:9/\xC3\x28";
    writeFile(folder + "/app_config.txt", bytes);
    auto program = startProgram(exe, m_home, m_elsewhere);
    ASSERT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty());
    // The window may come up before the file has been read: wait for the report itself.
    QString errors;
    (void)QTest::qWaitFor(
        [&] {
            errors += QString::fromUtf8(program->process->readAllStandardError());
            return errors.contains("app_config.txt");
        },
        windowTimeoutMs);
    EXPECT_TRUE(errors.contains(folder + "/app_config.txt")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("UTF-8")) << errors.toStdString();
    QFile f(folder + "/app_config.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

TEST_F(StartUp, TitlesTheWindowAfterItsOwnNameInAFolderWithBlanksAndNonAsciiLetters) {
    const QString folder = programFolder(QStringLiteral("Mein Ordner ü/شركة النور"));
    const QString exe = copyProgramFolder(folder, "My.Tool.exe");
    writeFile(folder + "/app_config.txt", m_server.url("/tool").toUtf8() + "\n");

    auto program = startProgram(exe, m_home, m_elsewhere);
    ASSERT_FALSE(waitForWindow("My.Tool", windowTimeoutMs).isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET /tool"); },
                                windowTimeoutMs));
    // After the page has loaded the window keeps the executable's name, not the page's title.
    QTest::qWait(1000);
    EXPECT_FALSE(waitForWindow("My.Tool", 2000).isEmpty());
}

} // namespace

namespace {

TEST_F(StartUp, EndsInOrderWhenAskedToTerminate) {
    // A logout or Ctrl+C quits the event loop, so a site app's profile reaches the disk.
    for (const bool siteMode : {false, true}) {
        SCOPED_TRACE(siteMode ? "site app" : "builder");
        const QString folder = programFolder(siteMode ? "term-site" : "term-builder");
        const QString exe = copyProgramFolder(folder, "Shop.exe");
        if (siteMode)
            writeFile(folder + "/app_config.txt", m_server.url("/term").toUtf8());
        auto program = startProgram(exe, m_home, m_elsewhere);
        ASSERT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty());
        if (siteMode) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET /term"); },
                                        windowTimeoutMs));
        }
        program->process->terminate();
        ASSERT_TRUE(program->process->waitForFinished(15000));
        EXPECT_EQ(program->process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->process->exitCode(), 0);
    }
}

} // namespace
