// The built program as a site app on the test run's display (1440×900, no window manager), started
// again as a user starts it: the window comes back at the size the user left it, centred, and a
// size larger than the screen is fitted to it; a site comes back at the zoom the user gave it.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

class KeptAcrossRestarts : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        m_exe = copyProgramFolder(m_root.filePath("Shop"), "Shop.exe");
        writeFile(m_root.filePath("Shop/app_config.txt"), m_server.url("/").toUtf8());
        // The page tells the server the zoom it is shown at, that it has been drawn, and each
        // size it is shown at.
        m_server.answer("/", "<!doctype html><title>Home</title><script>"
                             "fetch('/zoom?' + devicePixelRatio);"
                             "requestAnimationFrame(() => fetch('/drawn'));"
                             "addEventListener('resize', () =>"
                             " fetch('/size?' + innerWidth + 'x' + innerHeight));</script>");
    }

    // Starts the app and waits until the site is drawn in it; the window's id then (the native
    // window is made anew once the web view is in).
    QString start() {
        m_program = startProgram(m_exe, m_home, m_root.path());
        const int before = int(m_server.requests().count("GET /drawn"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_server.requests().count("GET /drawn") > before; }, windowTimeoutMs))
            << m_program->standardError().toStdString();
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

TEST_F(KeptAcrossRestarts, AResizedWindowComesBackAtItsSizeCentredAfterARestart) {
    QString window = start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(geometryOf(window).size(), QSize(1280, 720)) << "the first start's size";

    xdotool({"windowsize", "--sync", window, "900", "600"});
    ASSERT_EQ(geometryOf(window).size(), QSize(900, 600));
    // The window system has the new size; the program learns it from its event queue, which a
    // busy machine may not have reached yet: the page, which fills the window, is told it last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET /size?900x600"); },
                                windowTimeoutMs))
        << m_server.requests().join(", ").toStdString();
    ASSERT_NO_FATAL_FAILURE(quit());

    window = start();
    ASSERT_FALSE(window.isEmpty());
    // Centred on the 1440×900 screen at its old size.
    EXPECT_EQ(geometryOf(window), QRect(270, 150, 900, 600))
        << m_program->standardError().toStdString();
}

TEST_F(KeptAcrossRestarts, ASizeLargerThanTheScreenIsFittedToIt) {
    QDir().mkpath(QFileInfo(stateFile()).path());
    writeFile(stateFile(), R"({"width": 5000, "height": 3000, "maximized": false})");
    const QString window = start();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(geometryOf(window), QRect(0, 0, 1440, 900));
}

TEST_F(KeptAcrossRestarts, ASiteComesBackAtTheZoomTheUserGaveIt) {
    const QString window = start();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET /zoom?1"); }));

    // Ctrl+plus twice, as a user presses it (Ctrl+= is the same key without Shift).
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "ctrl+equal", "ctrl+equal"});
    // Both presses are kept before the program is ended: the file is written at each step.
    const QString zoomFile = m_home + "/.local/share/Veltorum/Tessarine/WebProfiles/Shop/zoom.json";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile file(zoomFile);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("1.25");
        },
        5000))
        << m_program->standardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(quit());

    ASSERT_FALSE(start().isEmpty());
    // Already as the page's first script runs, not only once it has been drawn at 100 %.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_server.requests().contains("GET /zoom?1.25"); }, 10000))
        << m_server.requests().join(", ").toStdString();
}

} // namespace
