// The built program as a site app under a real window manager (openbox), driven only with the
// keyboard as a user would, never with a click: the page has the keys from the start and after
// the window is activated again; a page whose process is killed (kill -9 of the real renderer)
// offers the site again (its stopped page seen through the engine's debugging interface); a blank
// page leads back home; a page with unsaved work is asked before any close, and closing stays
// always possible; a page stuck in its script is offered a reload.
#include "e2e/support/close_request.h"
#include "e2e/support/engine_processes.h"
#include "e2e/support/program_under_test.h"
#include "e2e/support/shown_pages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;
const QString leaveTitle = QStringLiteral("مغادرة الصفحة؟");
const QString unresponsiveTitle = QStringLiteral("الصفحة لا تستجيب");

// Every key the page gets is told to the server as "GET /key?<key>".
const QByteArray keyReporter =
    "<script>document.addEventListener('keydown', e => fetch('/key?' + e.key));</script>";

// Whether the page has the keyboard, told to the server as "GET /focus?true" or "?false" at the
// start and at each change; added to every page.
const QByteArray focusReporter =
    "<script>let focused = null; setInterval(() => { if (document.hasFocus() !== focused) {"
    " focused = document.hasFocus(); fetch('/focus?' + focused); } }, 20);</script>";

const QString stoppedTitle = QStringLiteral("توقّفت الصفحة");

class TrustedWindow : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        // Focus and activation are the window manager's: the test runs one as a desktop has.
        m_windowManager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(m_windowManager.waitForStarted(10000)) << "openbox is needed";
        // It manages the display once it names itself on the root window.
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                QProcess xprop;
                xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
                xprop.waitForFinished(5000);
                return xprop.readAllStandardOutput().contains("window id");
            },
            windowTimeoutMs))
            << "openbox did not take the display";
    }

    void TearDown() override {
        m_program.reset();
        m_windowManager.terminate();
        m_windowManager.waitForFinished(5000);
    }

    // Starts the program as the site app "Shop" of the page, with the engine's debugging
    // interface on m_debugPort, and waits until the page has the keyboard.
    void startShop(const QByteArray& page) {
        m_server.answer("/", page + focusReporter);
        const QString folder = m_root.filePath("Shop");
        const QString exe = copyProgramFolder(folder, "Shop.exe");
        writeFile(folder + "/app_config.txt", m_server.url("/").toUtf8());
        QProcessEnvironment environment;
        m_debugPort = freePort();
        environment.insert("QTWEBENGINE_REMOTE_DEBUGGING", QString::number(m_debugPort));
        m_program = startProgram(exe, m_home, m_root.path(), {}, environment);
        ASSERT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty()) << diagnosis();
        ASSERT_TRUE(requested("GET /")) << diagnosis();
        ASSERT_TRUE(focusToldSince(0, true)) << "the page did not get the keys at start\n"
                                             << diagnosis();
    }

    // How many requests the server has seen: a mark to wait for what comes after it.
    qsizetype mark() const { return m_server.requests().size(); }

    // Waits until a page has told, after the mark, that it has the keyboard (or has lost it).
    bool focusToldSince(qsizetype since, bool focused) {
        const QString told = focused ? "GET /focus?true" : "GET /focus?false";
        return QTest::qWaitFor([&] { return m_server.requests().indexOf(told, since) >= 0; },
                               windowTimeoutMs);
    }

    // Waits until the window shows a page whose address holds `part` (and has `title`, when one
    // is given).
    bool shows(const QString& part, const QString& title = {}) {
        return QTest::qWaitFor(
            [&] {
                for (const ShownPage& page : shownPages(m_debugPort))
                    if (page.url.contains(part) && (title.isEmpty() || page.title == title))
                        return true;
                return false;
            },
            windowTimeoutMs);
    }

    std::string shownNow() const {
        QString all;
        for (const ShownPage& page : shownPages(m_debugPort))
            all += page.title + " " + page.url.left(80) + "\n";
        return ("shown: " + all).toStdString();
    }

    bool requested(const QString& request, int timeoutMs = windowTimeoutMs) {
        return QTest::qWaitFor([&] { return m_server.requests().contains(request); }, timeoutMs);
    }

    qsizetype count(const QString& request) const { return m_server.requests().count(request); }

    // Waits until the server has seen `request` `times` times.
    bool requestedTimes(const QString& request, qsizetype times, int timeoutMs = windowTimeoutMs) {
        return QTest::qWaitFor([&] { return count(request) >= times; }, timeoutMs);
    }

    bool ended(int timeoutMs = 20000) {
        return m_program->process->state() == QProcess::NotRunning ||
               m_program->process->waitForFinished(timeoutMs);
    }

    // Types a key as the user would, into whatever window has the keyboard.
    static void key(const QString& keys) { xdotool({"key", "--clearmodifiers", keys}); }

    std::string diagnosis() const {
        return ("requests: " + m_server.requests().join(", ") +
                "\nstderr: " + QString::fromUtf8(m_program->standardError()))
            .toStdString();
    }

    QProcess m_windowManager;
    std::unique_ptr<RunningProgram> m_program;
    quint16 m_debugPort = 0;
};

TEST_F(TrustedWindow, ThePageHasTheKeysAtStartAfterEachLoadAndWhenActivatedAgain) {
    ASSERT_NO_FATAL_FAILURE(
        startShop("<!doctype html><title>Keys</title><p>keys</p>" + keyReporter));
    key("a");
    EXPECT_TRUE(requested("GET /key?a")) << "the page did not get the keys at start\n"
                                         << diagnosis();

    qsizetype since = mark();
    key("F5");
    ASSERT_TRUE(requestedTimes("GET /", 2)) << "F5 did not reach the page\n" << diagnosis();
    ASSERT_TRUE(focusToldSince(since, true)) << "the loaded page has not the keys\n" << diagnosis();
    key("b");
    EXPECT_TRUE(requested("GET /key?b")) << "the keys were lost after a load\n" << diagnosis();

    // Another program's window takes the keyboard; the site's window gets it back.
    QProcess other;
    other.start("xmessage", {"-title", "Other", "another program"});
    ASSERT_TRUE(other.waitForStarted(10000)) << "xmessage (x11-utils) is needed";
    const QString otherId = waitForWindow("Other", windowTimeoutMs);
    ASSERT_FALSE(otherId.isEmpty());
    since = mark();
    xdotool({"windowactivate", "--sync", otherId});
    ASSERT_TRUE(focusToldSince(since, false)) << "the other window did not take the keys\n"
                                              << diagnosis();
    since = mark();
    xdotool({"windowactivate", "--sync", waitForWindow("Shop", windowTimeoutMs)});
    ASSERT_TRUE(focusToldSince(since, true)) << diagnosis();
    key("c");
    EXPECT_TRUE(requested("GET /key?c")) << "the keys were lost after activation\n" << diagnosis();
}

TEST_F(TrustedWindow, APageWhoseProcessIsKilledOffersTheSiteAgainAndItsKeysWork) {
    ASSERT_NO_FATAL_FAILURE(
        startShop("<!doctype html><title>Work</title><p>work</p>" + keyReporter));
    const QList<qint64> renderers = renderersOf(m_program->process->processId());
    ASSERT_FALSE(renderers.isEmpty()) << "no page process found";
    for (const qint64 renderer : renderers)
        ::kill(pid_t(renderer), SIGKILL);
    // The window shows the stopped page in a page process of its own, and F5 takes the user back.
    ASSERT_TRUE(shows("#reason=crashed", stoppedTitle)) << "the stopped page is not shown\n"
                                                        << shownNow() << diagnosis();
    EXPECT_FALSE(renderersOf(m_program->process->processId()).isEmpty())
        << "no page process was started again";
    const qsizetype since = mark();
    key("F5");
    EXPECT_TRUE(requestedTimes("GET /", 2)) << "F5 did not load the site again\n" << diagnosis();
    ASSERT_TRUE(focusToldSince(since, true)) << diagnosis();
    key("k");
    EXPECT_TRUE(requested("GET /key?k")) << diagnosis();
    EXPECT_EQ(m_program->process->state(), QProcess::Running);
}

TEST_F(TrustedWindow, AltHomeAndF5LeadFromABlankPageBackToTheSite) {
    ASSERT_NO_FATAL_FAILURE(
        startShop("<!doctype html><title>Blank</title><p>blank</p>" + keyReporter +
                  "<script>document.addEventListener('keydown', e => { if (e.key === 'x') "
                  "setTimeout(() => location.replace('about:blank'), 200); });</script>"));
    key("x");
    ASSERT_TRUE(requested("GET /key?x")) << diagnosis();
    ASSERT_TRUE(shows("about:blank")) << shownNow();
    qsizetype since = mark();
    key("alt+Home");
    ASSERT_TRUE(requestedTimes("GET /", 2)) << "Alt+Home did not load the site\n" << diagnosis();
    ASSERT_TRUE(focusToldSince(since, true)) << diagnosis();

    key("x");
    ASSERT_TRUE(requestedTimes("GET /key?x", 2)) << diagnosis();
    ASSERT_TRUE(shows("about:blank")) << shownNow();
    key("F5");
    EXPECT_TRUE(requestedTimes("GET /", 3)) << "F5 on the blank page did not load the site\n"
                                            << diagnosis();
}

// A page with unsaved work: its beforeunload asks, once the user has typed in it.
const QByteArray draftPage = "<!doctype html><title>Draft</title><p>draft</p>" + keyReporter +
                             "<script>addEventListener('beforeunload', e => { e.preventDefault(); "
                             "e.returnValue = ''; });</script>";

TEST_F(TrustedWindow, EveryCloseAsksAPageWithUnsavedWorkAndStayingKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(startShop(draftPage));
    key("d");
    ASSERT_TRUE(requested("GET /key?d")) << diagnosis();

    // The window manager's close (the close button).
    ASSERT_TRUE(requestClose(waitForWindow("Shop", windowTimeoutMs)));
    QString question = waitForWindow(leaveTitle, 10000);
    ASSERT_FALSE(question.isEmpty()) << "closing did not ask the page\n" << diagnosis();
    EXPECT_EQ(m_program->process->state(), QProcess::Running);
    xdotool({"windowactivate", "--sync", question});
    key("Escape"); // stay
    ASSERT_TRUE(QTest::qWaitFor([] { return windowsTitled(leaveTitle).isEmpty(); }, 10000));
    EXPECT_EQ(m_program->process->state(), QProcess::Running) << "staying closed the window";

    // The work is still there: the page takes keys; Ctrl+W asks again, and leaving closes.
    xdotool({"windowactivate", "--sync", waitForWindow("Shop", windowTimeoutMs)});
    key("e");
    ASSERT_TRUE(requested("GET /key?e")) << diagnosis();
    EXPECT_EQ(m_program->process->state(), QProcess::Running) << "staying closed the window";
    key("ctrl+w");
    question = waitForWindow(leaveTitle, 10000);
    ASSERT_FALSE(question.isEmpty()) << "Ctrl+W did not ask the page\n" << diagnosis();
    xdotool({"windowactivate", "--sync", question});
    key("Return"); // leave
    ASSERT_TRUE(ended()) << "leaving did not close the window\n" << diagnosis();
    EXPECT_EQ(m_program->process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program->process->exitCode(), 0);
}

TEST_F(TrustedWindow, CtrlQClosesTheApp) {
    // A page without unsaved work closes at once.
    ASSERT_NO_FATAL_FAILURE(startShop("<!doctype html><title>Plain</title><p>plain</p>"));
    key("ctrl+q");
    ASSERT_TRUE(ended()) << "Ctrl+Q did not close the app\n" << diagnosis();
    EXPECT_EQ(m_program->process->exitCode(), 0);
}

TEST_F(TrustedWindow, ClosingAgainOverTheLeaveQuestionLeaves) {
    ASSERT_NO_FATAL_FAILURE(startShop(draftPage));
    key("d");
    ASSERT_TRUE(requested("GET /key?d")) << diagnosis();
    ASSERT_TRUE(requestClose(waitForWindow("Shop", windowTimeoutMs)));
    ASSERT_FALSE(waitForWindow(leaveTitle, 10000).isEmpty()) << diagnosis();
    ASSERT_TRUE(requestClose(waitForWindow("Shop", windowTimeoutMs)));
    ASSERT_TRUE(ended()) << "a second close was refused\n" << diagnosis();
    EXPECT_EQ(m_program->process->exitCode(), 0);
}

TEST_F(TrustedWindow, TheSessionsEndQuitsWithoutAsking) {
    ASSERT_NO_FATAL_FAILURE(startShop(draftPage));
    key("d");
    ASSERT_TRUE(requested("GET /key?d")) << diagnosis();
    m_program->process->terminate(); // SIGTERM, as at logout
    ASSERT_TRUE(ended()) << diagnosis();
    EXPECT_EQ(m_program->process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program->process->exitCode(), 0);
}

// A page that, on the key h, runs a script that never ends; it says "GET /stuck" (and waits for
// the answer) just before.
const QByteArray hangingPage =
    "<!doctype html><title>Stuck</title><p>stuck</p>" + keyReporter +
    "<script>document.addEventListener('keydown', e => { if (e.key === 'h') setTimeout(() => {"
    " const told = new XMLHttpRequest(); told.open('GET', '/stuck', false); told.send();"
    " for (;;) {} }, 100); });</script>";

TEST_F(TrustedWindow, AStuckPageIsOfferedAReloadThatLoadsTheSiteAgain) {
    ASSERT_NO_FATAL_FAILURE(startShop(hangingPage));
    key("h");
    ASSERT_TRUE(requested("GET /stuck")) << diagnosis();
    key("F5"); // the user tries to reload the stuck page
    const QString question = waitForWindow(unresponsiveTitle, 20000);
    ASSERT_FALSE(question.isEmpty()) << "the stuck page was not noticed\n" << diagnosis();
    xdotool({"windowactivate", "--sync", question});
    const qsizetype since = mark();
    key("Return"); // reload
    ASSERT_TRUE(requestedTimes("GET /", 2)) << "reload did not load the site\n" << diagnosis();
    ASSERT_TRUE(focusToldSince(since, true)) << diagnosis();
    key("k");
    EXPECT_TRUE(requested("GET /key?k")) << "the reloaded page does not answer\n" << diagnosis();
}

TEST_F(TrustedWindow, AStuckPageCannotKeepItsWindowOpen) {
    ASSERT_NO_FATAL_FAILURE(startShop(hangingPage));
    key("h");
    ASSERT_TRUE(requested("GET /stuck")) << diagnosis();
    ASSERT_TRUE(requestClose(waitForWindow("Shop", windowTimeoutMs)));
    // The page cannot run its beforeunload: the window closes, at the latest once the user, asked
    // whether to wait, says close.
    QString question;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            question = windowsTitled(unresponsiveTitle).value(0);
            return !question.isEmpty() || m_program->process->state() == QProcess::NotRunning;
        },
        20000))
        << diagnosis();
    if (!question.isEmpty()) {
        xdotool({"windowactivate", "--sync", question});
        key("Return"); // close
    }
    ASSERT_TRUE(ended()) << diagnosis();
    EXPECT_EQ(m_program->process->exitCode(), 0);
}

} // namespace
