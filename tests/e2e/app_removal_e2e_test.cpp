// Removing an installed app from its own right-click menu, as a user does it: the real site app in
// its install folder, with the launchers and icon the real script-host stand-in made and the web
// profile its own run made; afterwards nothing of it is left in the home folder.
#include "e2e/support/program_under_test.h"

#include "app/script_encoding.h"
#include "app/shortcut_script.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

// Every path under `folder`, as `find` lists it.
QStringList findAll(const QString& folder) {
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    return all;
}

// The paths that are the app's: its install folder, launchers, theme icon and web profile.
QStringList appsOwn(const QStringList& paths) {
    QStringList own;
    for (const QString& path : paths)
        if (path.contains("/VeltoApps/Shop") || path.endsWith("/Shop.desktop") ||
            path.contains("veltoapps-Shop") || path.contains("/WebProfiles/Shop"))
            own << path;
    return own;
}

class AppRemoval : public ProgramOnDisplay {};

TEST_F(AppRemoval, TheMenusRemovalAsksThenLeavesNothingOfTheAppBehind) {
    // Installed as the installer leaves an app: the program under its name in
    // <local app data>/VeltoApps/Shop (local app data is XDG_DATA_HOME here), its configuration
    // and icon, and the launchers the shortcut script's host saved.
    const QString folder = m_home + "/.local/share/VeltoApps/Shop";
    const QString exe = copyProgramFolder(folder, "Shop.exe");
    QFile::remove(folder + "/veltorum_tessarine.ico");
    writeFile(folder + "/app_config.txt", m_server.url("/").toUtf8());
    QFile::copy(TESSARINE_SOURCE_DIR "/assets/veltorum_tessarine.ico", folder + "/app.ico");
    writeFile(folder + "/create_shortcut.vbs",
              QByteArray::fromStdString(scriptFileBytes(
                  shortcutScript("Shop", (folder + "/Shop.exe").toStdString(), folder.toStdString(),
                                 (folder + "/app.ico").toStdString()))));
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home);
    env.insert("XDG_CONFIG_HOME", m_home + "/.config");
    env.insert("XDG_DATA_HOME", m_home + "/.local/share");
    host.setProcessEnvironment(env);
    host.start(folder + "/wscript.exe", {folder + "/create_shortcut.vbs"});
    ASSERT_TRUE(host.waitForFinished(20000));
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

    const auto program = startProgram(exe, m_home, m_root.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server.requests().isEmpty(); }, windowTimeoutMs))
        << program->standardError().toStdString();
    QTest::qWait(1000); // the window that shows the page, once the web view has joined it
    const QString window = waitForWindow("Shop", windowTimeoutMs);
    ASSERT_FALSE(window.isEmpty());

    const QStringList before = appsOwn(findAll(m_home));
    for (const char* part :
         {"/VeltoApps/Shop/Shop.exe", "/Desktop/Shop.desktop", "/applications/Shop.desktop",
          "apps/veltoapps-Shop.png", "/WebProfiles/Shop"})
        EXPECT_TRUE(before.filter(part).size() > 0) << part << " is there before";

    // The entry is the menu's last; the question's default is to keep the app, so Tab goes to
    // the removal button before Space presses it.
    xdotool({"mousemove", "--window", window, "300", "300", "click", "3"});
    QTest::qWait(700);
    xdotool({"key", "Up", "Return"});
    QTest::qWait(1000);
    EXPECT_EQ(program->process->state(), QProcess::Running) << "nothing goes before the answer";
    xdotool({"key", "Tab", "space"});

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program->process->state() == QProcess::NotRunning; }, 30000))
        << "the app ends after its removal";
    EXPECT_EQ(program->process->exitCode(), 0) << program->standardError().toStdString();
    const QStringList left = appsOwn(findAll(m_home));
    EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
    // Other apps' places stay.
    EXPECT_TRUE(QDir(m_home + "/.local/share/VeltoApps").exists());
    EXPECT_TRUE(QDir(m_home + "/.local/share/applications").exists());
}

} // namespace
