// The built program as a site app on the test run's display, against a recording server: a site
// that asks for a password gets one sign-in dialog, and what is typed into it signs in; a sign-in
// pop-up reports back to the site and closes itself; a page's window.print() opens the print
// dialog; and the site sees a browser's user agent without the engine's own token.
#include "e2e/support/program_under_test.h"

#include <QProcess>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;
const QString signInTitle = QStringLiteral("تسجيل الدخول");
const QString printTitle = QStringLiteral("طباعة الصفحة");

// The window a dialog belongs to, as the window system knows it (WM_TRANSIENT_FOR), in the
// decimal form xdotool gives window ids in; empty when it belongs to none.
QString ownerOf(const QString& windowId) {
    const QString line = windowProperty(windowId, "WM_TRANSIENT_FOR");
    const qsizetype hex = line.indexOf("0x");
    return hex < 0 ? QString() : QString::number(line.mid(hex + 2).toULongLong(nullptr, 16));
}

class DailyUse : public ProgramOnDisplay {
protected:
    // Starts the program as the site app "Shop" of `path` and waits for its window.
    void startShop(const QString& path) {
        const QString folder = m_root.filePath("Shop");
        const QString exe = copyProgramFolder(folder, "Shop.exe");
        writeFile(folder + "/app_config.txt", m_server.url(path).toUtf8());
        m_program = startProgram(exe, m_home, m_root.path());
        ASSERT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty())
            << m_program->standardError().toStdString();
    }

    // The site's windows as they are now, "id id ...": one window titled with the app's name.
    // (Once the web view is in, the window system's window is made anew, so its id changes at
    // start.)
    static std::string siteWindows() { return windowsTitled("Shop").join(' ').toStdString(); }

    bool requested(const QString& request, int timeoutMs = windowTimeoutMs) {
        return QTest::qWaitFor([&] { return m_server.requests().contains(request); }, timeoutMs);
    }

    std::string diagnosis() const {
        return ("requests: " + m_server.requests().join(", ") +
                "\nstderr: " + QString::fromUtf8(m_program->standardError()))
            .toStdString();
    }

    std::unique_ptr<RunningProgram> m_program;
};

TEST_F(DailyUse, ASiteThatAsksForAPasswordIsAskedOnceAndWhatIsTypedSignsIn) {
    const QByteArray expected = "Basic " + QByteArray("alice:pa55 word!").toBase64();
    m_server.answer("/account", [expected](const ReceivedRequest& request) {
        ServerReply reply;
        if (request.header("authorization") == expected) {
            reply.body = "<!doctype html><title>Account</title><p>welcome, alice</p>"
                         "<script>fetch('/shown');</script>";
        } else {
            reply.status = 401;
            reply.reason = "Unauthorized";
            reply.headers = {{"WWW-Authenticate", R"(Basic realm="Shop accounts")"}};
            reply.body = "<!doctype html><title>Refused</title><script>fetch('/refused');</script>";
        }
        return reply;
    });
    // The requests for the page without the right credentials, each answered with a 401.
    const auto refusals = [&] {
        int count = 0;
        for (const ReceivedRequest& request : m_server.received())
            count += request.path == "/account" && request.header("authorization") != expected;
        return count;
    };
    ASSERT_NO_FATAL_FAILURE(startShop("/account"));

    const QString dialog = waitForWindow(signInTitle, windowTimeoutMs);
    ASSERT_FALSE(dialog.isEmpty()) << "no sign-in dialog came up; " << diagnosis();
    EXPECT_EQ(siteWindows(), ownerOf(dialog).toStdString())
        << "the dialog does not belong to the site's window";
    EXPECT_EQ(refusals(), 1);

    // As a user would: the user name field has the focus, Tab to the password, Enter signs in.
    xdotool({"windowfocus", "--sync", dialog});
    xdotool({"type", "--delay", "20", "alice"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", "pa55 word!"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled(signInTitle).isEmpty(); }, 10000))
        << "the dialog stayed up after Enter";

    // The protected page was shown: it runs and asks for /shown. A second question for the same
    // load would hold the page back until it was answered.
    bool askedAgain = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            askedAgain = askedAgain || !windowsTitled(signInTitle).isEmpty();
            return askedAgain || m_server.requests().contains("GET /shown");
        },
        windowTimeoutMs))
        << diagnosis();
    EXPECT_FALSE(askedAgain) << "a second sign-in dialog came up";
    EXPECT_TRUE(windowsTitled(signInTitle).isEmpty());
    EXPECT_EQ(refusals(), 1) << diagnosis();
    EXPECT_FALSE(m_server.requests().contains("GET /refused")) << diagnosis();
    int signedIn = 0;
    for (const ReceivedRequest& request : m_server.received())
        signedIn += request.path == "/account" && request.header("authorization") == expected;
    EXPECT_EQ(signedIn, 1) << diagnosis();
}

TEST_F(DailyUse, ASignInPopUpReportsBackToTheSiteAndClosesItself) {
    // The whole window is the sign-in button. The site tells the server what its pop-up sent.
    m_server.answer("/", "<!doctype html><title>Home</title>"
                         "<button style='position:fixed;inset:0'"
                         " onclick=\"window.open('/signin', 'signin', 'width=420,height=520')\">"
                         "sign in</button><script>addEventListener('message', e =>"
                         " fetch('/received?value=' + encodeURIComponent(e.data)));</script>");
    // The pop-up reports at once and closes itself when the server says so, so that the test
    // sees its window first.
    m_server.answer("/may-close", "no");
    m_server.answer("/signin", "<!doctype html><title>Sign in to Shop</title><p>signing in</p>"
                               "<script>window.opener.postMessage('token 42', '*');"
                               "setInterval(async () => { if (await (await fetch('/may-close'))"
                               ".text() === 'yes') window.close(); }, 200);</script>");
    ASSERT_NO_FATAL_FAILURE(startShop("/"));
    ASSERT_TRUE(requested("GET /")) << diagnosis();

    // Clicked until the pop-up asks for its page: the site's page may still be drawing its first
    // frame. The window is centred on the screen, so the screen's centre is on the button.
    const bool clicked = QTest::qWaitFor(
        [&] {
            xdotool({"mousemove", "720", "450"});
            xdotool({"click", "1"});
            return requested("GET /signin", 1500);
        },
        windowTimeoutMs);
    xdotool({"mousemove", "0", "0"});
    ASSERT_TRUE(clicked) << diagnosis();
    ASSERT_FALSE(waitForWindow("Sign in to Shop", windowTimeoutMs).isEmpty())
        << "no pop-up window came up; " << diagnosis();
    EXPECT_TRUE(requested("GET /received?value=token%2042")) << diagnosis();

    m_server.answer("/may-close", "yes");
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowsTitled("Sign in to Shop").isEmpty(); },
                                windowTimeoutMs))
        << "the pop-up's window is still there; " << diagnosis();
    EXPECT_EQ(m_server.requests().count("GET /signin"), 1) << diagnosis();
    EXPECT_EQ(windowsTitled("Shop").size(), 1) << "the site's window went with it";
    EXPECT_EQ(m_program->process->state(), QProcess::Running) << diagnosis();
}

TEST_F(DailyUse, APageThatCallsPrintOpensThePrintDialog) {
    m_server.answer("/receipt", "<!doctype html><title>Receipt</title><h1>Order 7</h1>"
                                "<p>2 x tea</p><script>onload = () => setTimeout(() =>"
                                " window.print(), 100);</script>");
    ASSERT_NO_FATAL_FAILURE(startShop("/receipt"));

    const QString dialog = waitForWindow(printTitle, windowTimeoutMs);
    ASSERT_FALSE(dialog.isEmpty()) << "no print dialog came up; " << diagnosis();
    EXPECT_EQ(siteWindows(), ownerOf(dialog).toStdString())
        << "the dialog does not belong to the site's window";
    EXPECT_EQ(windowsTitled(printTitle).size(), 1);
    EXPECT_EQ(m_program->process->state(), QProcess::Running) << diagnosis();
}

TEST_F(DailyUse, TheSiteSeesABrowsersUserAgentWithoutTheEngineToken) {
    m_server.answer("/", "<!doctype html><title>Home</title><script>"
                         "fetch('/seen?ua=' + encodeURIComponent(navigator.userAgent));</script>");
    ASSERT_NO_FATAL_FAILURE(startShop("/"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const ReceivedRequest& request : m_server.received())
                if (request.path.startsWith("/seen?"))
                    return true;
            return false;
        },
        windowTimeoutMs))
        << diagnosis();

    QByteArray sent, script;
    for (const ReceivedRequest& request : m_server.received()) {
        if (request.path == "/")
            sent = request.header("user-agent");
        else if (request.path.startsWith("/seen?"))
            script = QUrl::fromPercentEncoding(request.path.section("?ua=", 1).toLatin1()).toUtf8();
    }
    EXPECT_FALSE(sent.contains("QtWebEngine")) << sent.toStdString();
    EXPECT_TRUE(sent.startsWith("Mozilla/5.0 ")) << sent.toStdString();
    EXPECT_TRUE(sent.contains(" Chrome/")) << sent.toStdString();
    EXPECT_EQ(script, sent) << "the page's navigator.userAgent differs from the header";
}

} // namespace
