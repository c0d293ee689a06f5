// The built program as a site app on the test run's display (1440×900, no window manager): the
// window comes back at the size the user left it after a real restart, centred, and a size
// larger than the screen is fitted to it.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QProcess>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

// Where the window is and how large it is, as the window system has it.
QRect geometryOf(const QString& windowId) {
    QProcess xdotool;
    xdotool.start("xdotool", {"getwindowgeometry", "--shell", windowId});
    xdotool.waitForFinished(5000);
    QHash<QString, int> values;
    for (const QByteArray& line : xdotool.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromLatin1(line.left(equals)), line.mid(equals + 1).toInt());
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                 values.value("HEIGHT"));
}

class WindowState : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        m_exe = copyProgramFolder(m_root.filePath("Shop"), "Shop.exe");
        writeFile(m_root.filePath("Shop/app_config.txt"), m_server.url("/").toUtf8());
    }

    // Starts the app and waits until the site is shown in it; the window's id once the web view
    // is in (the native window is made anew then).
    QString start() {
        m_program = startProgram(m_exe, m_home, m_root.path());
        const int before = int(m_server.requests().count("GET /"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.requests().count("GET /") > before; },
                                    windowTimeoutMs));
        QTest::qWait(500);
        return waitForWindow("Shop", windowTimeoutMs);
    }

    // Ends the app as the session does at log-out, and waits for its end.
    void quit() {
        m_program->process->terminate();
        ASSERT_TRUE(m_program->process->waitForFinished(10000));
    }

    QString stateFile() const {
        return m_home + "/.local/share/Veltorum/Tessarine/WebProfiles/Shop/window.json";
    }

    QString m_exe;
    std::unique_ptr<RunningProgram> m_program;
};

TEST_F(WindowState, AResizedWindowComesBackAtItsSizeCentredAfterARestart) {
    QString window = start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(geometryOf(window).size(), QSize(1280, 720)) << "the first start's size";

    xdotool({"windowsize", "--sync", window, "900", "600"});
    ASSERT_EQ(geometryOf(window).size(), QSize(900, 600));
    ASSERT_NO_FATAL_FAILURE(quit());

    window = start();
    ASSERT_FALSE(window.isEmpty());
    // Centred on the 1440×900 screen at its old size.
    EXPECT_EQ(geometryOf(window), QRect(270, 150, 900, 600))
        << m_program->standardError().toStdString();
}

TEST_F(WindowState, ASizeLargerThanTheScreenIsFittedToIt) {
    QDir().mkpath(QFileInfo(stateFile()).path());
    writeFile(stateFile(), R"({"width": 5000, "height": 3000, "maximized": false})");
    const QString window = start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(geometryOf(window), QRect(0, 0, 1440, 900));
}

} // namespace
