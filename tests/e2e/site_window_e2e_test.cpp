// The installed site app's window as the desktop sees it: the icon it carries (_NET_WM_ICON, read
// from the X server) and the title it asks for after each load (the window's property changes).
#include "e2e/support/program_under_test.h"
#include "e2e/support/window_icons.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

class SiteWindow : public ProgramOnDisplay {
protected:
    // The site app's window once the page is shown: the native window made first is replaced
    // when the web view joins it, so the one to watch is found after the first page request.
    QString shownWindow(const QString& title, const RunningProgram& program,
                        int requestsBefore = 0) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.requests().size() > requestsBefore; },
                                    windowTimeoutMs))
            << program.standardError().toStdString();
        QTest::qWait(300);
        return waitForWindow(title, windowTimeoutMs);
    }

    // An installed app's folder: the program under the app's name, its configuration and app.ico;
    // the program's own window icon only when asked for.
    QString install(const QString& name, bool withProgramIcon) {
        const QString folder = m_root.filePath(name);
        const QString exe = copyProgramFolder(folder, name + ".exe");
        writeFile(folder + "/app_config.txt", m_server.url("/").toUtf8());
        writeFile(folder + "/app.ico",
                  icoOf({{16, 0xFFFF9800}, {32, 0xFF4CAF50}, {48, 0xFF2196F3}}));
        if (!withProgramIcon)
            QFile::remove(folder + "/veltorum_tessarine.ico");
        return exe;
    }
};

TEST_F(SiteWindow, TheWindowCarriesEverySizeOfTheAppsIconUnlessTheProgramsOwnIsThere) {
    const auto program = startProgram(install("Shop", false), m_home, m_root.path());
    const QString window = shownWindow("Shop", *program);
    ASSERT_FALSE(window.isEmpty()) << program->standardError().toStdString();
    std::map<int, uint32_t> icons;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            icons = windowIcons(window);
            return icons.size() >= 3;
        },
        10000))
        << "the window has " << icons.size() << " icon images";
    EXPECT_EQ(icons,
              (std::map<int, uint32_t>{{16, 0xFFFF9800}, {32, 0xFF4CAF50}, {48, 0xFF2196F3}}));

    // Beside the program's own window icon, that one wins.
    const int requestsBefore = int(m_server.requests().size());
    const auto other = startProgram(install("Other", true), m_home, m_root.path());
    const QString otherWindow = shownWindow("Other", *other, requestsBefore);
    ASSERT_FALSE(otherWindow.isEmpty()) << other->standardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windowIcons(otherWindow).empty(); }, 10000));
    const std::map<int, uint32_t> own = windowIcons(otherWindow);
    EXPECT_GT(own.size(), 3u) << "every size of the program's icon";
    if (own.count(16)) {
        EXPECT_NE(own.at(16), 0xFFFF9800u) << "not the app's icon";
    }
}

TEST_F(SiteWindow, TheTitleIsAskedForAfterEveryLoad) {
    // The page loads itself three times in all.
    m_server.answerWith("<!doctype html><title>Page</title><p>page</p><script>"
                        "const n = +(sessionStorage.n || 0);"
                        "if (n < 2) addEventListener('load', () => { sessionStorage.n = n + 1;"
                        "  setTimeout(() => location.reload(), 1000); });</script>");
    const auto program = startProgram(install("Shop", false), m_home, m_root.path());
    const QString window = shownWindow("Shop", *program);
    ASSERT_FALSE(window.isEmpty()) << program->standardError().toStdString();

    // xprop prints the title once, then again at every change of the property.
    QProcess spy;
    spy.start("xprop", {"-spy", "-id", window, "_NET_WM_NAME"});
    ASSERT_TRUE(spy.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.canReadLine(); }, 5000));
    const int loadsBefore = int(m_server.requests().count("GET /"));
    auto titleRequests = [&] { return int(spy.peek(1 << 20).count('\n')) - 1; };
    (void)QTest::qWaitFor(
        [&] {
            return m_server.requests().count("GET /") >= 3 && titleRequests() >= 3 - loadsBefore;
        },
        20000);
    EXPECT_EQ(m_server.requests().count("GET /"), 3);
    EXPECT_GE(3 - loadsBefore, 1) << "at least one load to watch";
    EXPECT_GE(titleRequests(), 3 - loadsBefore)
        << "one per load after the first " << loadsBefore << "\n"
        << program->standardError().toStdString();
    spy.kill();
    spy.waitForFinished(5000);
}

} // namespace
