// Removing an installed app from its own right-click menu, as a user does it: the real site app in
// its install folder, with the launchers and icon the real script-host stand-in made and the web
// profile its own run made; afterwards nothing of it is left in the home folder.
#include "e2e/support/installed_app.h"
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int windowTimeoutMs = 30000;
const QString questionTitle = QStringLiteral("إزالة التطبيق");

// Whether a menu is open: a mapped pop-up window of the program's (one the window system places
// by itself, override-redirect, as Qt makes its menus).
bool menuShown() {
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--onlyvisible", "--class", "."});
    xdotool.waitForFinished(5000);
    for (const QString& id :
         QString::fromLatin1(xdotool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QProcess xwininfo;
        xwininfo.start("xwininfo", {"-id", id});
        xwininfo.waitForFinished(5000);
        if (xwininfo.readAllStandardOutput().contains("Override Redirect State: yes"))
            return true;
    }
    return false;
}

// Every path under `folder`, as `find` lists it.
QStringList findAll(const QString& folder) {
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next();
    return all;
}

// The paths that are the app's: its install folder, launchers, theme icon and web profile, and
// anything else under a folder of its name (as the engine's own first place of a profile was).
QStringList appsOwn(const QStringList& paths) {
    QStringList own;
    for (const QString& path : paths)
        if (path.contains("/VeltoApps/Shop") || path.endsWith("/Shop.desktop") ||
            path.contains("veltoapps-Shop") || path.contains("/WebProfiles/Shop") ||
            path.split('/').contains("Shop"))
            own << path;
    return own;
}

class AppRemoval : public ProgramOnDisplay {
protected:
    // Installed as the installer leaves an app, showing the server's page. Returns the executable.
    QString installed(const QString& name) {
        return installLikeTheInstaller(m_home, name, m_server.url("/"));
    }

    // Every page tells the server once it has been drawn: "GET /drawn".
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        m_server.answerWith("<!doctype html><title>Declared title</title><p>ok</p>"
                            "<script>requestAnimationFrame(() => fetch('/drawn'))</script>");
    }

    // Waits until `pages` pages have been drawn: their window is the one they are shown in (the
    // native window is made anew once the web view has joined it).
    bool drawn(qsizetype pages) {
        return QTest::qWaitFor([&] { return m_server.requests().count("GET /drawn") >= pages; },
                               windowTimeoutMs);
    }

    // Removes Shop from its window's menu: the entry is the menu's last; the question's default
    // is to keep the app, so Tab goes to the removal button before Space presses it.
    void removeFromTheMenu(const QString& window, const std::function<bool()>& stillThere) {
        xdotool({"mousemove", "--window", window, "300", "300", "click", "3"});
        ASSERT_TRUE(QTest::qWaitFor(menuShown, windowTimeoutMs)) << "no menu came up";
        xdotool({"key", "Up", "Return"});
        const QString question = waitForWindow(questionTitle, windowTimeoutMs);
        ASSERT_FALSE(question.isEmpty()) << "the removal was not asked about";
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == question; }, windowTimeoutMs))
            << "the question does not have the keyboard";
        EXPECT_TRUE(stillThere()) << "nothing goes before the answer";
        xdotool({"key", "Tab", "space"});
    }

    void expectShopGoneAndTheRestKept() {
        const QStringList left = appsOwn(findAll(m_home));
        EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
        // Other apps' places stay.
        EXPECT_TRUE(QDir(m_home + "/.local/share/VeltoApps").exists());
        EXPECT_TRUE(QDir(m_home + "/.local/share/applications").exists());
    }
};

TEST_F(AppRemoval, TheMenusRemovalAsksThenLeavesNothingOfTheAppBehind) {
    const QString exe = installed("Shop");
    const auto program = startProgram(exe, m_home, m_root.path());
    ASSERT_TRUE(drawn(1)) << program->standardError().toStdString();
    const QString window = waitForWindow("Shop", windowTimeoutMs);
    ASSERT_FALSE(window.isEmpty());

    const QStringList before = appsOwn(findAll(m_home));
    for (const char* part :
         {"/VeltoApps/Shop/Shop.exe", "/Desktop/Shop.desktop", "/applications/Shop.desktop",
          "apps/veltoapps-Shop.png", "/WebProfiles/Shop"})
        EXPECT_TRUE(before.filter(part).size() > 0) << part << " is there before";

    ASSERT_NO_FATAL_FAILURE(
        removeFromTheMenu(window, [&] { return program->process->state() == QProcess::Running; }));

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program->process->state() == QProcess::NotRunning; }, 30000))
        << "the app ends after its removal";
    EXPECT_EQ(program->process->exitCode(), 0) << program->standardError().toStdString();
    expectShopGoneAndTheRestKept();
}

// An app whose window another app's process holds (the engine host) goes the same way, while that
// process and its own app go on.
TEST_F(AppRemoval, AnAppHeldBesideAnotherGoesWhileTheOtherStays) {
    const QString mail = installed("Mail");
    const QString shop = installed("Shop");
    const auto host = startProgram(mail, m_home, m_root.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server.requests().isEmpty(); }, windowTimeoutMs))
        << host->standardError().toStdString();
    const auto later = startProgram(shop, m_home, m_root.path());
    ASSERT_TRUE(later->process->waitForFinished(15000));
    ASSERT_EQ(later->process->exitCode(), 0) << "Shop did not open in Mail's process";
    ASSERT_TRUE(drawn(2)) << host->standardError().toStdString();
    const QString window = waitForWindow("Shop", windowTimeoutMs);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_FALSE(appsOwn(findAll(m_home)).filter("/WebProfiles/Shop").isEmpty());

    ASSERT_NO_FATAL_FAILURE(
        removeFromTheMenu(window, [] { return !windowsTitled("Shop").isEmpty(); }));

    EXPECT_TRUE(QTest::qWaitFor([] { return windowsTitled("Shop").isEmpty(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return appsOwn(findAll(m_home)).isEmpty(); }, 10000));
    expectShopGoneAndTheRestKept();
    EXPECT_EQ(host->process->state(), QProcess::Running) << host->standardError().toStdString();
    EXPECT_FALSE(waitForWindow("Mail", 1000).isEmpty());
    EXPECT_TRUE(QFile::exists(mail));
}

} // namespace
