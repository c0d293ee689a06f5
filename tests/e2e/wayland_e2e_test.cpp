// The program in a Wayland session: the real builder on a headless Weston compositor of the
// test's own, its protocol traffic read from the Wayland client library's debug output.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace {

class WaylandSession : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        // The compositor's socket goes where the program will look: its runtime folder.
        m_runtime = m_home + "/.runtime";
        QDir().mkpath(m_runtime);
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime);
        m_compositor.setProcessEnvironment(env);
        m_compositor.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        m_compositor.start(
            "weston", {"--backend=headless-backend.so", "--socket=wayland-test", "--idle-time=0"});
        ASSERT_TRUE(m_compositor.waitForStarted(10000)) << "package weston";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFile::exists(m_runtime + "/wayland-test"); }, 10000))
            << m_compositor.readAll().toStdString();
    }

    void TearDown() override {
        m_program.reset();
        m_compositor.terminate();
        m_compositor.waitForFinished(5000);
    }

    QString m_runtime;
    QProcess m_compositor;
    std::unique_ptr<RunningProgram> m_program;
};

TEST_F(WaylandSession, TheWindowComesUpWithTheAppsNameAsItsAppId) {
    const QString exe = copyProgramFolder(m_root.filePath("Shop"), "Shop.exe");
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("WAYLAND_DISPLAY", "wayland-test");
    env.insert("WAYLAND_DEBUG", "1"); // the client library prints every request it sends
    m_program = startProgram(exe, m_home, m_root.path(), {}, env);
    QByteArray traffic;
    const bool titled = QTest::qWaitFor(
        [&] {
            traffic += m_program->standardError();
            return traffic.contains("set_app_id(\"Shop\")") &&
                   traffic.contains("set_title(\"Shop\")");
        },
        20000);
    EXPECT_TRUE(titled) << traffic.right(2000).toStdString();
    QTest::qWait(500);
    EXPECT_EQ(m_program->process->state(), QProcess::Running) << "it keeps running";
}

// Site apps sharing one engine each have their own app id: the host asks for the later app's
// name when it makes that app's window.
TEST_F(WaylandSession, EachAppAHostHoldsHasItsOwnAppId) {
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "wayland");
    env.insert("WAYLAND_DISPLAY", "wayland-test");
    env.insert("WAYLAND_DEBUG", "1");
    QStringList exes;
    for (const QString name : {"Mail", "Chat"}) {
        exes << copyProgramFolder(m_root.filePath(name), name + ".exe");
        writeFile(m_root.filePath(name + "/app_config.txt"), m_server.url("/" + name).toUtf8());
    }
    m_program = startProgram(exes[0], m_home, m_root.path(), {}, env);
    QByteArray traffic;
    const auto seen = [&](const QByteArray& request) {
        return QTest::qWaitFor(
            [&] {
                traffic += m_program->standardError();
                return traffic.contains(request);
            },
            30000);
    };
    ASSERT_TRUE(seen("set_app_id(\"Mail\")")) << traffic.right(2000).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET /Mail"); }, 30000));

    auto later = startProgram(exes[1], m_home, m_root.path(), {}, env);
    ASSERT_TRUE(later->process->waitForFinished(15000));
    EXPECT_EQ(later->process->exitCode(), 0) << later->standardError().right(2000).toStdString();
    EXPECT_TRUE(seen("set_app_id(\"Chat\")")) << traffic.right(2000).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET /Chat"); }, 30000));
}

} // namespace
