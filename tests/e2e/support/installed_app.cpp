/*
 * Lays out an app folder under the home's XDG data folder, then runs the app's shortcut script
 * through the copied wscript.exe, with HOME and the XDG folders pointing into the test's home so
 * its launchers land there.
 */
#include "e2e/support/installed_app.h"

#include "e2e/support/program_under_test.h"

#include "core/script_encoding.h"
#include "core/shortcut_script.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

QString installLikeTheInstaller(const QString& home, const QString& name, const QString& address) {
    const QString folder = home + "/.local/share/VeltoApps/" + name;
    const QString exe = copyProgramFolder(folder, name + ".exe");
    // The copied icon under its built name is dropped, and the source icon is placed as app.ico,
    // the path the shortcut script is given.
    QFile::remove(folder + "/veltorum_tessarine.ico");
    writeFile(folder + "/app_config.txt", address.toUtf8());
    QFile::copy(TESSARINE_SOURCE_DIR "/assets/veltorum_tessarine.ico", folder + "/app.ico");
    writeFile(folder + "/create_shortcut.vbs",
              QByteArray::fromStdString(scriptFileBytes(
                  shortcutScript(name.toStdString(), exe.toStdString(), folder.toStdString(),
                                 (folder + "/app.ico").toStdString()))));
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    host.setProcessEnvironment(env);
    host.start(folder + "/wscript.exe", {folder + "/create_shortcut.vbs"});
    // These are expectations, not assertions: on a timeout or a failing script the test is marked
    // failed, but the executable's path is still returned.
    EXPECT_TRUE(host.waitForFinished(20000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    return exe;
}
