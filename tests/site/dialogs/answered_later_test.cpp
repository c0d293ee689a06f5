// A page's question (a script's dialog, a sign-in, a file chooser) is answered when the person
// answers, and holds no other page of the process meanwhile: the engine goes on loading and
// running the other pages. Real engine, local HTTP server, real widgets.
#include "site/dialogs/script_dialogs.h"
#include "site/page/engine_page.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/case_names.h"
#include "support/wait_until.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A second page of the same process and profile, as another app's page would be.
struct OtherPage {
    explicit OtherPage(QWebEngineProfile* profile)
        : view(std::make_unique<QWebEngineView>())
        , page(new EnginePage(profile, view.get())) {
        view->setPage(page);
        view->resize(400, 300);
        view->show();
    }

    // Loads the address and runs a script there; whether both happened within `withinMs`.
    bool loadsAndAnswers(const QUrl& address, int withinMs) {
        bool loaded = false;
        auto connection = QObject::connect(page, &QWebEnginePage::loadFinished,
                                           [&loaded](bool ok) { loaded = ok; });
        QElapsedTimer clock;
        clock.start();
        page->load(address);
        const bool done = waitUntil([&] { return loaded; }, withinMs);
        QObject::disconnect(connection);
        if (!done)
            return false;
        QVariant result;
        page->runJavaScript(QStringLiteral("6 * 7"), [&result](const QVariant& v) { result = v; });
        return waitUntil([&] { return result.isValid(); },
                         std::max<int>(1, withinMs - int(clock.elapsed()))) &&
               result.toInt() == 42;
    }

    std::unique_ptr<QWebEngineView> view;
    EnginePage* page;
};

struct Question {
    friend void PrintTo(const Question& question, std::ostream* out) { *out << question.name; }

    const char* name;
    QByteArray page;       // served at "/"; its #ask element asks
    const char* dialog;    // the object name of the program's dialog, empty for the file dialog
    QString titleWhenDone; // the page's title once its question has been cancelled
};

class AQuestionHoldsNoOtherPage : public PageTools,
                                  public ::testing::WithParamInterface<Question> {};

TEST_P(AQuestionHoldsNoOtherPage, WhileItIsOpenAndItsPageGoesOnOnceAnswered) {
    const Question& question = GetParam();
    server.route("/", htmlPage(question.page));
    server.route("/other", htmlPage("<title>Other</title><p>another app's page"));
    server.route("/staff", [](const HttpRequestSeen&) {
        HttpResponse locked = htmlPage("<title>Locked</title><p>staff only</p>", 401);
        locked.headers = {{"WWW-Authenticate", "Basic realm=\"Shop staff\""}};
        return locked;
    });
    open("/");
    OtherPage other(site.webView()->profile());
    // The other app is up and showing its page before this one asks.
    ASSERT_TRUE(other.loadsAndAnswers(server.url("/other?before"), 20000));

    site.click("#ask");
    QDialog* asked = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        asked = nullptr;
        for (QDialog* up : visibleTopLevels<QDialog>(question.dialog))
            if (*question.dialog || qobject_cast<QFileDialog*>(up))
                asked = up;
        return asked != nullptr;
    })) << question.name
        << ": no dialog";

    // Meanwhile another page loads and runs its scripts, twice, and the question stays up.
    EXPECT_TRUE(other.loadsAndAnswers(server.url("/other"), 3000)) << question.name;
    EXPECT_TRUE(other.loadsAndAnswers(server.url("/other?again"), 3000)) << question.name;
    EXPECT_TRUE(asked->isVisible()) << question.name;
    EXPECT_FALSE(site.webView()->view()->isEnabled() && *question.dialog)
        << question.name << ": the asking page stays held while its question is up";

    asked->reject();
    EXPECT_TRUE(waitUntil([&] { return site.page()->title() == question.titleWhenDone; }))
        << question.name << ": " << site.page()->title().toStdString();
    EXPECT_TRUE(site.webView()->view()->isEnabled());
}

const char askStyle[] = "<style>#ask { display: block; width: 300px; height: 60px; }</style>";

INSTANTIATE_TEST_SUITE_P(
    Questions, AQuestionHoldsNoOtherPage,
    ::testing::Values(
        Question{"alert",
                 QByteArray("<title>Ask</title>") + askStyle +
                     "<button id=ask onclick=\"alert('hello'); document.title='after alert'\">"
                     "ask</button>",
                 "scriptDialog", "after alert"},
        Question{"confirm",
                 QByteArray("<title>Ask</title>") + askStyle +
                     "<button id=ask onclick=\"document.title = confirm('sure?') ? 'yes' : "
                     "'no'\">ask</button>",
                 "scriptDialog", "no"},
        Question{"prompt",
                 QByteArray("<title>Ask</title>") + askStyle +
                     "<button id=ask onclick=\"document.title = 'got ' + prompt('name?', "
                     "'x')\">ask</button>",
                 "scriptDialog", "got null"},
        Question{"sign-in",
                 QByteArray("<title>Ask</title>") + askStyle + "<a id=ask href='/staff'>staff</a>",
                 "authenticationDialog", "Locked"},
        Question{"file chooser",
                 QByteArray("<title>Ask</title>") + askStyle +
                     "<input type=file id=ask oncancel=\"document.title='none'\" "
                     "onchange=\"document.title='picked'\">",
                 "", "Ask"}),
    NamedByItsName());

// Every script dialog's message reaches the person as the page wrote it, markup and all.
TEST_F(PageTools, AScriptsMessageIsShownAsThePageWroteIt) {
    server.route("/", htmlPage(QByteArray("<title>Ask</title>") + askStyle +
                               "<button id=ask onclick=\"alert('<b>bold</b> & \\'quoted\\'\\n"
                               "second line'); document.title='done'\">ask</button>"));
    open("/");
    site.click("#ask");
    QDialog* dialog = waitForTopLevel<QDialog>("scriptDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>()->text(), "<b>bold</b> & 'quoted'\nsecond line");
    dialog->accept();
    EXPECT_TRUE(waitUntil([&] { return site.page()->title() == "done"; }));
}

} // namespace
