// The builder's and a site app's windows on a 1920×1080 screen of their own under a real window
// manager (openbox), at the scales people use: the whole frame, title bar included, lies on the
// screen, as the window manager tells it (_NET_FRAME_EXTENTS round the window xwininfo places),
// also for a site app whose remembered size is larger than the screen.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int windowTimeoutMs = 30000;
const QRect screenRect(0, 0, 1920, 1080);

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window's client area on the screen, in the screen's pixels, as xwininfo gives it.
QRect clientRect(const QString& window) {
    const QString info = run("xwininfo", {"-id", window});
    auto field = [&](const char* name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(name) + ":\\s+(-?\\d+)").match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -100000;
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height")};
}

// The frame the window manager put round the window: left, right, top, bottom; none when it has
// not told any.
QMargins frameExtents(const QString& window) {
    const QString line = windowProperty(window, "_NET_FRAME_EXTENTS");
    const QRegularExpressionMatch m =
        QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(line);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
            m.captured(4).toInt()};
}

class WindowFrame : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        // A screen of the size asked about, whatever the test run's display is; Xvfb picks a free
        // display number and tells it.
        m_xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                              "-noreset"});
        ASSERT_TRUE(m_xvfb.waitForStarted(10000)) << "package xvfb";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                m_display += m_xvfb.readAllStandardOutput();
                return m_display.endsWith('\n');
            },
            10000));
        m_outerDisplay = qgetenv("DISPLAY");
        // The helpers (xdotool, xprop, xwininfo) and the program work on the test's screen.
        qputenv("DISPLAY", ":" + m_display.trimmed());
        m_windowManager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(m_windowManager.waitForStarted(10000)) << "openbox is needed";
        // Openbox has taken the screen once it names itself on the root window.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            10000));
    }

    void TearDown() override {
        m_program.reset();
        m_windowManager.terminate();
        m_windowManager.waitForFinished(5000);
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
        if (!m_outerDisplay.isEmpty())
            qputenv("DISPLAY", m_outerDisplay);
    }

    // Starts `exe` with `environment` and gives its window titled `title` once the window
    // manager has framed it.
    QString start(const QString& exe, const QString& title,
                  const QProcessEnvironment& environment) {
        m_program = startProgram(exe, m_home, m_root.path(), {}, environment);
        QString window;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                window = waitForWindow(title, 1000);
                return !window.isEmpty() && !frameExtents(window).isNull();
            },
            windowTimeoutMs))
            << m_program->standardError().toStdString();
        return window;
    }

    // Whether the window's frame comes to lie inside the screen, and there at least `least` of
    // its size; `shown` tells where it was last.
    bool frameComesInside(const QString& title, QString& shown, QSize least = {}) {
        return QTest::qWaitFor(
            [&] {
                const QString window = waitForWindow(title, 1000);
                const QMargins extents = frameExtents(window);
                const QRect frame = clientRect(window).marginsAdded(extents);
                shown = QStringLiteral("frame %1,%2 %3x%4, extents %5 %6 %7 %8")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(extents.left())
                            .arg(extents.top())
                            .arg(extents.right())
                            .arg(extents.bottom());
                return !extents.isNull() && screenRect.contains(frame) &&
                       frame.width() >= least.width() && frame.height() >= least.height();
            },
            10000);
    }

    void quit() {
        m_program->process->terminate();
        ASSERT_TRUE(m_program->process->waitForFinished(20000));
        m_program.reset();
    }

    QProcess m_xvfb;
    QProcess m_windowManager;
    QByteArray m_display;
    QByteArray m_outerDisplay;
    std::unique_ptr<RunningProgram> m_program;
};

struct Scale {
    const char* variable;
    const char* value;
};
const Scale scales[] = {
    {"QT_SCALE_FACTOR", "1"},
    {"QT_SCALE_FACTOR", "1.5"},
    {"QT_SCALE_FACTOR", "2"},
    {"QT_SCREEN_SCALE_FACTORS", "2"},
};

TEST_F(WindowFrame, TheBuildersFrameLiesOnTheScreenAtEveryScale) {
    const QString exe = copyProgramFolder(m_root.filePath("program"), "Tessarine.exe");
    for (const Scale& scale : scales) {
        SCOPED_TRACE(std::string(scale.variable) + "=" + scale.value);
        QProcessEnvironment env;
        env.insert(scale.variable, scale.value);
        ASSERT_FALSE(start(exe, "Tessarine", env).isEmpty());
        // Its 1280×720 logical pixels fit at scale 1; larger ones are fitted to the screen.
        const QSize least = QByteArray(scale.value) == "1" ? QSize(1280, 720) : QSize(1900, 1060);
        QString shown;
        EXPECT_TRUE(frameComesInside("Tessarine", shown, least)) << shown.toStdString();
        ASSERT_NO_FATAL_FAILURE(quit());
    }
}

TEST_F(WindowFrame, ASiteAppsFrameLiesOnTheScreenAtEveryScaleAlsoAtARememberedSize) {
    const QString folder = m_root.filePath("Shop");
    const QString exe = copyProgramFolder(folder, "Shop.exe");
    writeFile(folder + "/app_config.txt", m_server.url("/").toUtf8());
    const QString stateFile =
        m_home + "/.local/share/Veltorum/Tessarine/WebProfiles/Shop/window.json";
    for (const bool remembered : {false, true}) {
        for (const Scale& scale : scales) {
            SCOPED_TRACE(std::string(scale.variable) + "=" + scale.value +
                         (remembered ? ", remembered 5000x3000" : ", first start"));
            QFile::remove(stateFile);
            if (remembered) {
                QDir().mkpath(QFileInfo(stateFile).path());
                writeFile(stateFile, R"({"width": 5000, "height": 3000, "maximized": false})");
            }
            QProcessEnvironment env;
            env.insert(scale.variable, scale.value);
            ASSERT_FALSE(start(exe, "Shop", env).isEmpty());
            // A remembered size too large is fitted to the screen, its frame included.
            const QSize least = remembered ? QSize(1900, 1060) : QSize();
            QString shown;
            EXPECT_TRUE(frameComesInside("Shop", shown, least)) << shown.toStdString();
            ASSERT_NO_FATAL_FAILURE(quit());
        }
    }
}

} // namespace
