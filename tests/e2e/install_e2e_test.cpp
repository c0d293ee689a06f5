// A whole installation as a person makes it: the built program folder started as the builder, the
// form filled and the icon chosen with the keyboard (xdotool on the test run's display), the
// install button pressed; then the installed Shop.exe started from its install folder as a real
// process, which requests the configured address from a local HTTP server.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Install, FromTheBuilderToTheInstalledSiteApp) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
        << "this test starts the program on a display: run it under xvfb-run";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    RecordingHttpServer server;
    const QString home = root.filePath("home");
    QDir().mkpath(home);
    const QString builderExe = copyProgramFolder(root.filePath("program"), "Tessarine.exe");
    const QString icon = root.filePath("shop.ico");
    ASSERT_TRUE(QFile::copy(root.filePath("program/veltorum_tessarine.ico"), icon));

    // explorer.exe opens the folder with xdg-open: a recording one stands first on PATH. The
    // started programs inherit this process's PATH.
    QDir().mkpath(root.filePath("bin"));
    const QString opened = root.filePath("opened.txt");
    {
        QFile opener(root.filePath("bin/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.toUtf8() + "'\n");
        opener.setPermissions(opener.permissions() | QFile::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", root.filePath("bin").toUtf8() + ":" + oldPath);
    struct RestorePath {
        QByteArray path;
        ~RestorePath() { qputenv("PATH", path); }
    } restorePath{oldPath};

    const auto builder = startProgram(builderExe, home, root.path());
    const QString window = waitForWindow("Tessarine", windowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << builder->standardError().toStdString();

    // No field has the focus at start; the first Tab enters the form's focus order: name,
    // address, icon tile, install button.
    const QString address = server.url("/installed");
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", "Shop"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", address});
    xdotool({"key", "Tab", "space"});
    const QString dialog = waitForWindow("Open", windowTimeoutMs);
    ASSERT_FALSE(dialog.isEmpty());
    xdotool({"windowfocus", "--sync", dialog});
    xdotool({"type", "--delay", "20", icon});
    xdotool({"key", "Return"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitForWindow("Open", 100).isEmpty(); }, 10000));
    xdotool({"windowfocus", "--sync", window});
    xdotool({"key", "Tab", "space"});

    // explorer.exe runs last: once the folder has been opened the installation has ended.
    const QString folder = home + "/.local/share/VeltoApps/Shop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(opened); }, windowTimeoutMs))
        << builder->standardError().toStdString();
    EXPECT_EQ(readAll(opened), folder.toUtf8());
    EXPECT_EQ(readAll(folder + "/app_config.txt"), address.toUtf8());
    EXPECT_EQ(readAll(folder + "/app.ico"), readAll(icon));
    EXPECT_EQ(readAll(folder + "/Shop.exe"), readAll(builderExe));
    EXPECT_TRUE(QFile::exists(folder + "/data/assets/offline.html"));
    EXPECT_TRUE(QFile::exists(folder + "/create_shortcut.vbs"));
    const QByteArray launcher = readAll(home + "/Desktop/Shop.desktop");
    EXPECT_TRUE(launcher.contains("\nExec=\"" + folder.toUtf8() + "/Shop.exe\"\n"))
        << launcher.data();
    EXPECT_TRUE(launcher.contains("\nPath=" + folder.toUtf8() + "\n")) << launcher.data();
    EXPECT_EQ(readAll(home + "/.local/share/applications/Shop.desktop"), launcher);

    // The launcher's program, in the launcher's working folder: the site app of the address.
    const auto site = startProgram(folder + "/Shop.exe", home, folder);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("GET /installed"); },
                                windowTimeoutMs))
        << site->standardError().toStdString();
    EXPECT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty());
}

} // namespace
