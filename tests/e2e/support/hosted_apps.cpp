/*
 * Installs and drives several copies of the program as site apps for the shared-engine tests.
 * install copies the program folder, registers the app's page with the fixture's recording server
 * and writes the page's address into app_config.txt. start and startHosted launch an executable
 * with the fixture's home and root folder. Whether a page is alive is read only from the server's
 * request log, by counting "GET /beat/<name>" entries, so beating and stoppedBeating work only if
 * the page keeps asking for those paths.
 */
#include "e2e/support/hosted_apps.h"

#include <QTest>

#include <gtest/gtest.h>

QString HostedApps::install(const QString& name, const QByteArray& page, const QString& path) {
    const QString folder = m_root.filePath(name);
    const QString exe = copyProgramFolder(folder, name + ".exe");
    m_server.answer("/" + name, page);
    // When path is given, the app is pointed there instead of its own /<name>, though /<name> is
    // still answered with page.
    writeFile(folder + "/app_config.txt",
              m_server.url(path.isEmpty() ? "/" + name : path).toUtf8());
    return exe;
}

std::unique_ptr<RunningProgram> HostedApps::start(const QString& exe,
                                                  const QProcessEnvironment& environment) {
    return startProgram(exe, m_home, m_root.path(), {}, environment);
}

int HostedApps::count(const QString& request) const {
    return int(m_server.requests().count(request));
}

bool HostedApps::comesAgain(const QString& request, int times, int ms) const {
    // The count is taken at the call, so only requests that arrive afterwards count toward times;
    // beats already logged never satisfy it.
    const int before = count(request);
    return QTest::qWaitFor([&] { return count(request) >= before + times; }, ms);
}

bool HostedApps::beating(const QString& name) const {
    return comesAgain("GET /beat/" + name, 3, 8000);
}

bool HostedApps::stoppedBeating(const QString& name) const {
    // Each try waits a full second and compares counts before and after it; qWaitFor repeats the
    // try until one second passes with no new beat, or ten seconds run out.
    return QTest::qWaitFor(
        [&] {
            const int before = count("GET /beat/" + name);
            QTest::qWait(1000);
            return count("GET /beat/" + name) == before;
        },
        10000);
}

QString HostedApps::startHosted(const QString& exe, const QString& name,
                                const QProcessEnvironment& environment) {
    auto later = start(exe, environment);
    EXPECT_TRUE(later->process->waitForFinished(15000)) << name.toStdString() << " went on";
    EXPECT_EQ(later->process->exitCode(), 0) << later->standardError().toStdString();
    // The native window is made anew when the web view joins it: the one to look at is the one
    // there once the page runs.
    EXPECT_TRUE(beating(name)) << name.toStdString() << "'s page does not answer";
    const QString window = waitForWindow(name, windowTimeoutMs);
    EXPECT_FALSE(window.isEmpty()) << name.toStdString() << " has no window";
    return window;
}
