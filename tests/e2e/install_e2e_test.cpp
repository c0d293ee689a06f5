// Whole installations as a person makes them: the built program folder started as the builder,
// the form filled and the icon chosen with the keyboard (xdotool on the test run's display), the
// install button pressed; then the installed Shop.exe started from its install folder as a real
// process, which requests the configured address from a local HTTP server.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Generous: on a loaded machine a cold start, the first file dialog or a whole installation (it
// ends when explorer.exe runs) may take long; every wait ends as soon as its condition holds.
constexpr int windowTimeoutMs = 60000;
constexpr int installTimeoutMs = 120000;

// Every entry under `folder`, hidden ones included, as paths relative to it, sorted.
QStringList treeOf(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
            << "this test starts the program on a display: run it under xvfb-run";
        ASSERT_TRUE(m_root.isValid());
        m_home = m_root.filePath("home");
        QDir().mkpath(m_home);
        m_builderExe = copyProgramFolder(m_root.filePath("program"), "Tessarine.exe");
        m_icon = m_root.filePath("shop.ico");
        ASSERT_TRUE(QFile::copy(m_root.filePath("program/veltorum_tessarine.ico"), m_icon));
        m_folder = m_home + "/.local/share/VeltoApps/Shop";
        m_launcher = m_home + "/Desktop/Shop.desktop";
        m_menuEntry = m_home + "/.local/share/applications/Shop.desktop";

        // explorer.exe opens the folder with xdg-open: a recording one stands first on PATH. The
        // started programs inherit this process's PATH. The record appears whole, by a rename, so
        // the test never reads it half written.
        QDir().mkpath(m_root.filePath("bin"));
        m_opened = m_root.filePath("opened.txt");
        QFile opener(m_root.filePath("bin/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        const QByteArray record = m_opened.toUtf8();
        opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + record + ".part' && mv '" + record +
                     ".part' '" + record + "'\n");
        opener.setPermissions(opener.permissions() | QFile::ExeOwner);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", m_root.filePath("bin").toUtf8() + ":" + m_oldPath);
    }

    void TearDown() override { qputenv("PATH", m_oldPath); }

    // Starts the builder, installs `address` as Shop and closes the builder again once explorer.exe
    // has opened the install folder: it runs last, so the installation has ended then.
    void installThroughBuilder(const QString& address) {
        QFile::remove(m_opened);
        // A builder closed before has left no window that could take the keys.
        ASSERT_TRUE(QTest::qWaitFor([] { return waitForWindow("Tessarine", 100).isEmpty(); },
                                    windowTimeoutMs));
        const auto builder = startProgram(m_builderExe, m_home, m_root.path());
        const QString window = waitForWindow("Tessarine", windowTimeoutMs);
        ASSERT_FALSE(window.isEmpty()) << builder->standardError().toStdString();

        // The name field has the focus at start; Tab goes on through the form's focus order:
        // address, icon tile, install button.
        xdotool({"windowfocus", "--sync", window});
        xdotool({"type", "--delay", "20", "Shop"});
        xdotool({"key", "Tab"});
        xdotool({"type", "--delay", "20", address});
        xdotool({"key", "Tab", "space"});
        const QString dialog = waitForWindow("Open", windowTimeoutMs);
        ASSERT_FALSE(dialog.isEmpty());
        xdotool({"windowfocus", "--sync", dialog});
        xdotool({"type", "--delay", "20", m_icon});
        xdotool({"key", "Return"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return waitForWindow("Open", 100).isEmpty(); }, 10000));
        xdotool({"windowfocus", "--sync", window});
        xdotool({"key", "Tab", "space"});

        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(m_opened); }, installTimeoutMs))
            << builder->standardError().toStdString();
        EXPECT_EQ(readFile(m_opened), m_folder.toUtf8());
    }

    // The launcher's program, in the launcher's working folder.
    std::unique_ptr<RunningProgram> startInstalledApp() const {
        return startProgram(m_folder + "/Shop.exe", m_home, m_folder);
    }

    QTemporaryDir m_root{QString::fromLatin1(shortTemporaryFolder)};
    QString m_home, m_builderExe, m_icon, m_folder, m_launcher, m_menuEntry, m_opened;
    QByteArray m_oldPath;
};

TEST_F(Install, FromTheBuilderToTheInstalledSiteApp) {
    RecordingHttpServer server;
    const QString address = server.url("/installed");
    ASSERT_NO_FATAL_FAILURE(installThroughBuilder(address));

    EXPECT_EQ(readFile(m_folder + "/app_config.txt"), address.toUtf8());
    EXPECT_EQ(readFile(m_folder + "/app.ico"), readFile(m_icon));
    EXPECT_EQ(readFile(m_folder + "/Shop.exe"), readFile(m_builderExe));
    EXPECT_TRUE(QFile::exists(m_folder + "/data/assets/offline.html"));
    // The modules as well: the site page, and the print module a site app loads at its first print.
    const QStringList modules = treeOf(m_root.filePath("program/data/lib"));
    EXPECT_EQ(modules.size(), 2) << modules.join(' ').toStdString();
    EXPECT_EQ(treeOf(m_folder + "/data/lib"), modules);
    EXPECT_TRUE(QFile::exists(m_folder + "/create_shortcut.vbs"));
    const QByteArray launcher = readFile(m_launcher);
    EXPECT_TRUE(launcher.contains("\nExec=\"" + m_folder.toUtf8() + "/Shop.exe\"\n"))
        << launcher.data();
    EXPECT_TRUE(launcher.contains("\nPath=" + m_folder.toUtf8() + "\n")) << launcher.data();
    EXPECT_EQ(readFile(m_menuEntry), launcher);

    const auto site = startInstalledApp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("GET /installed"); },
                                windowTimeoutMs))
        << site->standardError().toStdString();
    EXPECT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty());
}

// A person installs the app again (the builder started anew) while the installed app is open: the
// files the app has mapped, its executable and the site module, are replaced under it, so it goes
// on working, and the second installation ends as the first did.
TEST_F(Install, AgainUnderTheSameNameWhileTheInstalledAppRuns) {
    // The page asks the server every half second whether to load itself anew. Asking ends no
    // load, so the app does not take the keyboard from the builder meanwhile.
    RecordingHttpServer server;
    server.answer("/installed",
                  "<!doctype html><title>Asking</title><script>setInterval(async () => {"
                  " if (await (await fetch('/again')).text() === 'yes') location.reload();"
                  " }, 500);</script>");
    server.answer("/again", "no");
    const QString address = server.url("/installed");
    const auto count = [&](const QString& request) { return server.requests().count(request); };
    ASSERT_NO_FATAL_FAILURE(installThroughBuilder(address));
    const auto site = startInstalledApp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count("GET /again") > 0; }, installTimeoutMs))
        << "the installed app's page did not run: " << site->standardError().toStdString();

    const QStringList firstTree = treeOf(m_folder);
    QFile::remove(m_launcher);
    QFile::remove(m_menuEntry);
    ASSERT_NO_FATAL_FAILURE(installThroughBuilder(address));

    // explorer.exe was called again, and it runs only after the success lines; the shortcut script
    // ran again too. No temporary copy is left in the folder.
    EXPECT_TRUE(readFile(m_launcher).contains("\nExec=\"" + m_folder.toUtf8() + "/Shop.exe\"\n"));
    EXPECT_TRUE(QFile::exists(m_menuEntry));
    EXPECT_EQ(treeOf(m_folder), firstTree);
    EXPECT_EQ(readFile(m_folder + "/Shop.exe"), readFile(m_builderExe));

    ASSERT_EQ(site->process->state(), QProcess::Running) << site->standardError().toStdString();
    ASSERT_EQ(count("GET /installed"), 1);
    server.answer("/again", "yes");
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("GET /installed") == 2; }, installTimeoutMs))
        << "the installed app did not load its page again: " << site->standardError().toStdString();
    EXPECT_EQ(site->process->state(), QProcess::Running) << site->standardError().toStdString();
}

} // namespace
