// Apps that share one engine never wait on each other nor fall together. With one app's question
// up (a script's alert, confirm or prompt, a sign-in, the leave question, a file chooser), another
// app of the same engine goes on: its page keeps talking to its server, reloads, copies to the
// clipboard, asks for a permission, and is never called "not responding". Questions closed with
// their windows, hand-overs meanwhile and the program's end by a signal leave no app behind; apps
// started at the same instant share one engine. The real program under openbox on the test's
// display.
#include "e2e/support/close_request.h"
#include "e2e/support/engine_processes.h"
#include "e2e/support/hosted_apps.h"
#include "support/case_names.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace {

// What "goes on" means for the other app while a question is up.
constexpr int withinMs = 2000;

const QByteArray beatScript(const QString& name) {
    return "<script>setInterval(() => fetch('/beat/" + name.toUtf8() + "'), 150);</script>";
}

// The app that keeps working: its button (the whole upper half of its page) copies a word and
// asks to notify.
QByteArray workingPage(const QString& name) {
    return "<!doctype html><title>" + name.toUtf8() +
           "</title><style>button{position:fixed;left:0;top:0;width:100vw;height:50vh}</style>"
           "<button id=b onclick=\"navigator.clipboard.writeText('copied-by-" +
           name.toUtf8() +
           "').then(() => fetch('/copied')); Notification.requestPermission()\">copy</button>" +
           beatScript(name);
}

// The text on the display's clipboard, as another program pastes it.
QString clipboardText() {
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o"});
    if (!xclip.waitForFinished(2000))
        return {};
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// The title of a script's dialog from the test's server.
const QString scriptDialogTitle = QStringLiteral("رسالة من الصفحة \u2068127.0.0.1\u2069");

struct Question {
    const char* name;
    QByteArray page;    // the asking app's page
    const char* dialog; // a pattern of the title of the program's window that asks
    bool needsInput;    // the page asks only after the user typed or clicked in it
    bool closesToAsk;   // the question is the leave question, put by a close of the window
};

void PrintTo(const Question& question, std::ostream* out) {
    *out << question.name;
}

class Questions : public HostedApps, public ::testing::WithParamInterface<Question> {
protected:
    void SetUp() override {
        HostedApps::SetUp();
        m_windowManager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(m_windowManager.waitForStarted(10000)) << "openbox is needed";
        QTest::qWait(300);
        m_server.answer("/staff", [](const ReceivedRequest&) {
            return ServerReply{401,
                               "Unauthorized",
                               {{"WWW-Authenticate", "Basic realm=\"Staff\""}},
                               "<title>Locked</title><p>staff only</p>"};
        });
    }

    void TearDown() override {
        for (auto& program : m_programs)
            if (program->process->state() == QProcess::Running)
                program->process->kill();
        m_programs.clear();
        m_windowManager.terminate();
        m_windowManager.waitForFinished(5000);
    }

    // Every app started is kept until the test's end, when any still running is killed.
    RunningProgram& start(const QString& exe) {
        m_programs.push_back(HostedApps::start(exe));
        return *m_programs.back();
    }

    QProcess m_windowManager;
    std::vector<std::unique_ptr<RunningProgram>> m_programs;
};

TEST_P(Questions, OneAppsQuestionHoldsNoOtherApp) {
    const Question& question = GetParam();
    const QString mail =
        install("Mail", question.page, QString(question.name) == "sign-in" ? "/staff" : QString());
    const QString chat = install("Chat", workingPage("Chat"));
    RunningProgram& host = start(mail);
    const QString mailWindow = waitForWindowMatching("^(Mail|Locked)$", windowTimeoutMs);
    ASSERT_FALSE(mailWindow.isEmpty()) << host.standardError().toStdString();

    RunningProgram& later = start(chat);
    ASSERT_TRUE(later.process->waitForFinished(windowTimeoutMs));
    EXPECT_EQ(later.process->exitCode(), 0) << "Chat was not opened by the host";
    const QString chatWindow = waitForWindow("Chat", windowTimeoutMs);
    ASSERT_FALSE(chatWindow.isEmpty()) << host.standardError().toStdString();
    ASSERT_TRUE(comesAgain("GET /beat/Chat", 3, 20000));

    // Mail asks.
    if (question.needsInput) {
        xdotool({"windowactivate", "--sync", mailWindow});
        xdotool({"mousemove", "--window", mailWindow, "200", "100", "click", "1"});
    }
    if (question.closesToAsk) {
        ASSERT_TRUE(requestClose(mailWindow));
    }
    const QString asked = waitForWindowMatching(question.dialog, windowTimeoutMs);
    ASSERT_FALSE(asked.isEmpty()) << question.name << ": Mail's question never came";

    // Chat goes on meanwhile.
    EXPECT_TRUE(comesAgain("GET /beat/Chat", 3, withinMs)) << "Chat's page stopped";
    xdotool({"windowactivate", "--sync", chatWindow});
    const int loads = count("GET /Chat");
    xdotool({"key", "--window", chatWindow, "F5"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("GET /Chat") > loads; }, withinMs))
        << "Chat's reload waited";
    ASSERT_TRUE(comesAgain("GET /beat/Chat", 2, withinMs)) << "Chat's reload did not finish";
    xdotool({"windowactivate", "--sync", chatWindow});
    xdotool({"mousemove", "--window", chatWindow, "200", "100", "click", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return count("GET /copied") > 0; }, withinMs))
        << "Chat's copy waited";
    EXPECT_TRUE(QTest::qWaitFor([] { return clipboardText() == "copied-by-Chat"; }, withinMs));
    EXPECT_FALSE(waitForWindow("طلب إذن", withinMs).isEmpty())
        << "Chat's permission question waited";
    EXPECT_TRUE(windowsTitled("الصفحة لا تستجيب").isEmpty()) << "an app was called not responding";

    // Mail's question is still Mail's to answer, and the host goes on after it goes.
    EXPECT_FALSE(windowsTitled("Chat").isEmpty());
    ASSERT_TRUE(requestClose(asked));
    EXPECT_TRUE(comesAgain("GET /beat/Chat", 3, 10000));
    EXPECT_EQ(host.process->state(), QProcess::Running);
}

const QByteArray mailBeats = beatScript("Mail");
const QByteArray wholePageInput =
    "<style>*{margin:0}input,textarea{position:fixed;left:0;top:0;width:100vw;height:100vh}"
    "</style>";

INSTANTIATE_TEST_SUITE_P(
    AllQuestions, Questions,
    ::testing::Values(
        Question{"alert",
                 "<title>Mail</title><script>setTimeout(() => alert('one'), 300)</script>" +
                     mailBeats,
                 "^رسالة من الصفحة", false, false},
        Question{"confirm",
                 "<title>Mail</title><script>setTimeout(() => confirm('sure?'), 300)</script>" +
                     mailBeats,
                 "^رسالة من الصفحة", false, false},
        Question{"prompt",
                 "<title>Mail</title><script>setTimeout(() => prompt('name?'), 300)</script>" +
                     mailBeats,
                 "^رسالة من الصفحة", false, false},
        Question{"sign-in", "<title>Mail</title>", "^تسجيل الدخول$", false, false},
        Question{"leave",
                 "<title>Mail</title>" + wholePageInput +
                     "<textarea></textarea><script>onbeforeunload = e => { e.preventDefault(); "
                     "e.returnValue = ''; }</script>" +
                     mailBeats,
                 "^مغادرة الصفحة؟$", true, true},
        Question{"file chooser",
                 "<title>Mail</title>" + wholePageInput + "<input type=file>" + mailBeats,
                 "^اختيار ملف$", true, false}),
    NamedByItsName());

// Two apps' alerts up at once, the first app closed and started again meanwhile: the host goes
// on, and every app in it with its page.
TEST_F(Questions, NestedQuestionsClosesAndHandOversLeaveTheHostRunning) {
    const QByteArray alerting = "<script>setTimeout(() => alert('hello'), 300)</script>";
    const QString mail = install("Mail", "<title>Mail</title>" + alerting + beatScript("Mail"));
    const QString chat = install("Chat", "<title>Chat</title>" + alerting + beatScript("Chat"));
    const QString docs = install("Docs", workingPage("Docs"));
    RunningProgram& host = start(mail);
    const QString mailWindow = waitForWindow("Mail", windowTimeoutMs);
    ASSERT_FALSE(mailWindow.isEmpty()) << host.standardError().toStdString();
    ASSERT_FALSE(waitForWindowMatching("^رسالة من الصفحة", windowTimeoutMs).isEmpty());
    RunningProgram& chatStart = start(chat);
    ASSERT_TRUE(chatStart.process->waitForFinished(windowTimeoutMs));
    ASSERT_FALSE(waitForWindow("Chat", windowTimeoutMs).isEmpty());
    QTest::qWait(1500);
    // Mail closes while its alert is up, and starts again while Chat's is.
    ASSERT_TRUE(requestClose(mailWindow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled("Mail").isEmpty(); }, 10000));
    RunningProgram& again = start(mail);
    ASSERT_TRUE(again.process->waitForFinished(windowTimeoutMs));
    EXPECT_EQ(again.process->exitCode(), 0);
    EXPECT_FALSE(waitForWindow("Mail", windowTimeoutMs).isEmpty());
    RunningProgram& docsStart = start(docs);
    ASSERT_TRUE(docsStart.process->waitForFinished(windowTimeoutMs));
    EXPECT_FALSE(waitForWindow("Docs", windowTimeoutMs).isEmpty());
    EXPECT_TRUE(comesAgain("GET /beat/Docs", 3, 10000));
    EXPECT_EQ(host.process->state(), QProcess::Running) << host.standardError().toStdString();
    // The alerts still up are answered: the pages that asked go on.
    ASSERT_TRUE(QTest::qWaitFor([] { return windowsTitled(scriptDialogTitle).size() == 2; },
                                windowTimeoutMs));
    for (const QString& dialog : windowsTitled(scriptDialogTitle))
        ASSERT_TRUE(requestClose(dialog));
    EXPECT_TRUE(comesAgain("GET /beat/Chat", 3, 10000));
    EXPECT_TRUE(comesAgain("GET /beat/Mail", 3, 10000));

    // The program's end by a signal while questions are up ends it cleanly.
    ::kill(pid_t(host.process->processId()), SIGTERM);
    ASSERT_TRUE(host.process->waitForFinished(30000));
    EXPECT_EQ(host.process->exitStatus(), QProcess::NormalExit)
        << host.standardError().toStdString();
}

// An app closed just as its page has loaded, again and again beside another: the host goes on.
TEST_F(Questions, AnAppClosedAsItsPageLoadsLeavesTheHostRunning) {
    const QString mail = install("Mail", workingPage("Mail"));
    const QString chat =
        install("Chat", "<title>Chat</title><script>onload = () => fetch('/loaded')</script>");
    RunningProgram& host = start(mail);
    ASSERT_FALSE(waitForWindow("Mail", windowTimeoutMs).isEmpty())
        << host.standardError().toStdString();
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        const int loads = count("GET /loaded");
        RunningProgram& later = start(chat);
        ASSERT_TRUE(later.process->waitForFinished(windowTimeoutMs));
        ASSERT_EQ(later.process->exitCode(), 0) << host.standardError().toStdString();
        const QString window = waitForWindow("Chat", windowTimeoutMs);
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return count("GET /loaded") > loads; }, windowTimeoutMs));
        ASSERT_TRUE(requestClose(window));
        ASSERT_TRUE(QTest::qWaitFor([] { return windowsTitled("Chat").isEmpty(); }, 10000));
        ASSERT_EQ(host.process->state(), QProcess::Running) << host.standardError().toStdString();
    }
    QTest::qWait(1000);
    EXPECT_EQ(host.process->state(), QProcess::Running) << host.standardError().toStdString();
    EXPECT_TRUE(comesAgain("GET /beat/Mail", 3, 10000));
}

// Five apps started at the same instant, as a login's autostart does: one engine, five windows.
TEST_F(Questions, AppsStartedAtTheSameInstantShareOneEngine) {
    const QStringList names{"Mail", "Chat", "Docs", "Maps", "News"};
    std::vector<QString> exes;
    for (const QString& name : names)
        exes.push_back(install(name, workingPage(name)));
    for (const QString& exe : exes)
        start(exe);
    for (const QString& name : names)
        EXPECT_FALSE(waitForWindow(name, windowTimeoutMs).isEmpty()) << name.toStdString();
    for (const QString& name : names)
        EXPECT_TRUE(comesAgain("GET /beat/" + name, 2, 20000)) << name.toStdString();
    // Every start but the host's has ended; each window exactly once.
    int running = 0;
    for (const auto& program : m_programs)
        running += program->process->state() == QProcess::Running;
    EXPECT_EQ(running, 1);
    for (const QString& name : names)
        EXPECT_EQ(windowsTitled(name).size(), 1) << name.toStdString();
}

} // namespace
