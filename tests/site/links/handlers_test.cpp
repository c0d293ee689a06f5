// The site page's handlers against a fake web view controller, title setter and launcher.
#include "site/links/site_handlers.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// This is the address the fake treats as the offline asset page; the failing-offline test builds
// its failed URL from it.
const QUrl offlinePage = QUrl::fromLocalFile(QStringLiteral("/opt/Shop/data/assets/offline.html"));

// The fake records every script, asset load and failure reason it receives. Through a reference to
// the fixture's title list, it notes how many titles were already set when a script ran.
class FakeController final : public WebViewController {
public:
    explicit FakeController(const QStringList& titles)
        : m_titles(titles) {}

    QStringList scripts;
    qsizetype titlesWhenScriptRan = -1;
    QList<QPair<QString, QUrl>> assetLoads;
    QList<LoadFailureReason> assetReasons;
    bool scriptFails = false;

    // The title count is taken before the throw, so it is recorded even when the evaluation fails.
    QCoro::Task<> evaluateJavascript(QString source) override {
        titlesWhenScriptRan = m_titles.size();
        if (scriptFails)
            throw std::runtime_error("the page is gone");
        scripts.append(source);
        co_return;
    }

    QCoro::Task<> loadAssetPage(QString assetName, QUrl siteAddress,
                                LoadFailureReason reason) override {
        assetLoads.append({assetName, siteAddress});
        assetReasons.append(reason);
        co_return;
    }

    // Query and fragment are removed before comparing, so the offline page still matches when its
    // back address rides in the fragment.
    bool isAssetPage(const QUrl& url, const QString& assetName) const override {
        return assetName == QLatin1String("assets/offline.html") &&
               url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == offlinePage;
    }

private:
    // The fake holds only a reference, so the list must outlive it. In the fixture, titles is
    // declared before controller and is therefore built first.
    const QStringList& m_titles;
};

// The throw happens inside a coroutine, so it reaches the caller when the task is awaited. The
// failure text is taken by value when the setter is called.
QCoro::Task<> recordTitle(QStringList* titles, QString failure, QString title) {
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    titles->append(title);
    co_return;
}

// Nothing is recorded when throwing. Otherwise the address is recorded and the chosen answer is
// returned, whatever the address.
QCoro::Task<bool> recordLaunch(QStringList* launched, bool answer, bool throws, QString address) {
    if (throws)
        throw std::runtime_error("no browser");
    launched->append(address);
    co_return answer;
}

// The scheme is recorded first, so every question counts, whatever the answer.
QCoro::Task<bool> recordQuestion(QStringList* asked, bool answer, QString scheme) {
    asked->append(scheme);
    co_return answer;
}

// QCoro::waitFor never returns when the task throws; the failure's message is carried out instead
// (empty when the task ended normally).
template <typename T> QCoro::Task<std::string> failureOf(QCoro::Task<T> task) {
    try {
        // Awaiting the task rethrows any exception it ended with, and the catch below turns that
        // into the returned message.
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return std::string(e.what());
    }
    co_return std::string();
}

// titles comes before controller because the fake keeps a reference to it.
struct HandlersTest : ::testing::Test {
    QStringList titles;
    QString titleFailure; // every title request fails with it while it is not empty
    FakeController controller{titles};
    QStringList launched;
    bool launcherAnswer = true;
    bool launcherThrows = false;
    QStringList asked; // the schemes the user was asked about, in order
    bool userAgrees = false;
    std::string executable = "/opt/Shop/Shop.exe";
    const QUrl site{QStringLiteral("https://shop.example/")};

    // The lambdas capture this and read titleFailure, launcherAnswer, launcherThrows and
    // userAgrees when they are called. A test can therefore change these after building the
    // handlers. The executable, by contrast, is read here, so a new path needs a new handlers()
    // call.
    SiteHandlers handlers() {
        const SiteServices services{
            [this](const QString& title) { return recordTitle(&titles, titleFailure, title); },
            layout::ProgramFolder(executable),
            [this](const QString& address) {
                return recordLaunch(&launched, launcherAnswer, launcherThrows, address);
            },
        };
        return SiteHandlers(services, site, [this](const QString& scheme) {
            return recordQuestion(&asked, userAgrees, scheme);
        });
    }

    // Only matches that begin a line count, at the start or right after '\n'. Each match is
    // skipped past before searching again. For example, "A: x\nA: y\n" with prefix "A: " gives 2.
    int consoleLines(const std::string& captured, const std::string& prefix) {
        int n = 0;
        size_t at = 0;
        while ((at = captured.find(prefix, at)) != std::string::npos) {
            if (at == 0 || captured[at - 1] == '\n')
                ++n;
            at += prefix.size();
        }
        return n;
    }
};

TEST_F(HandlersTest, LoadStopFocusesTheDocumentThenTitlesTheWindowWithTheExecutableName) {
    // The expected title is the executable's file name without its last suffix: "My.Store.exe"
    // gives "My.Store", and "shop" stays as it is.
    const std::vector<std::pair<std::string, QString>> cases{
        {"/opt/Shop/Shop.exe", "Shop"},
        {"/opt/My.Store/My.Store.exe", "My.Store"},
        {"/usr/local/bin/shop", "shop"},
    };
    for (const auto& [path, title] : cases) {
        titles.clear();
        executable = path;
        SiteHandlers h = handlers();
        QCoro::waitFor(
            h.onLoadStop(controller, LoadStopReport{QUrl("https://shop.example/other")}));
        EXPECT_EQ(titles, QStringList{title}) << path;
    }
    // The controller is shared across the three cases, so each load stop added one focus script.
    EXPECT_EQ(controller.scripts, QStringList(3, QStringLiteral("window.focus();")));
    EXPECT_EQ(controller.titlesWhenScriptRan, 0); // the script ran before the title was set
}

TEST_F(HandlersTest, TitleFailuresAreOneConsoleLineEachAndEverythingGoesOn) {
    SiteHandlers h = handlers();
    // The expected console line has the line break turned into a space, so each failure stays on
    // one line.
    titleFailure = QStringLiteral("the window is gone\nreally");
    testing::internal::CaptureStderr();
    QCoro::waitFor(h.onLoadStop(controller, LoadStopReport{}));
    QCoro::waitFor(h.onLoadStop(controller, LoadStopReport{}));
    QCoro::waitFor(h.onLoadStop(controller, LoadStopReport{}));
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(consoleLines(err, "Window Manager Error: the window is gone really\n"), 3) << err;
    // With the check above, this shows there are exactly three lines with the prefix and all three
    // carry the flattened message.
    EXPECT_EQ(consoleLines(err, "Window Manager Error: "), 3) << err;
    EXPECT_TRUE(titles.isEmpty());

    titleFailure.clear();
    // The same handlers object sets the title once the failure clears, so earlier failures leave
    // no lasting state.
    QCoro::waitFor(h.onLoadStop(controller, LoadStopReport{}));
    EXPECT_EQ(titles, QStringList{"Shop"}); // a later load tries again
}

TEST_F(HandlersTest, AFailingScriptEvaluationIsNotCaughtAndTheTitleIsNotSet) {
    SiteHandlers h = handlers();
    controller.scriptFails = true;
    testing::internal::CaptureStderr();
    // The script's exception comes out of onLoadStop. The title is never tried, so no console line
    // is written either.
    EXPECT_EQ(QCoro::waitFor(failureOf(h.onLoadStop(controller, LoadStopReport{}))),
              "the page is gone");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(titles.isEmpty());
    EXPECT_EQ(consoleLines(err, "Window Manager Error: "), 0);
}

TEST_F(HandlersTest, OnlyAFailedMainDocumentIsReplacedByTheOfflinePage) {
    struct Case {
        const char* name;
        QUrl failed;
        // An absent main-frame flag is treated like a sub-frame: no offline page.
        std::optional<bool> mainFrame;
        bool offlineShown;
        // The address the offline page offers to go back to. The deep address keeps its query and
        // fragment, and a main document that is not a web address goes back to the site instead.
        QUrl backTo;
    };
    const QUrl deep("https://shop.example/cart?item=1&n=2#top");
    const std::vector<Case> cases{
        {"main document", deep, true, true, deep},
        {"sub-frame or resource", QUrl("https://shop.example/x.png"), false, false, {}},
        {"flag absent", QUrl("https://shop.example/x.js"), std::nullopt, false, {}},
        {"main document that is not a web address", QUrl("about:blank"), true, true, site},
    };
    for (const Case& c : cases) {
        controller.assetLoads.clear();
        SiteHandlers h = handlers();
        QCoro::waitFor(h.onLoadError(
            controller,
            LoadFailureReport{c.failed, c.mainFrame, {LoadFailureKind::HttpStatus, 404}}));
        if (c.offlineShown) {
            ASSERT_EQ(controller.assetLoads.size(), 1) << c.name;
            EXPECT_EQ(controller.assetLoads[0].first, QStringLiteral("assets/offline.html"))
                << c.name;
            EXPECT_EQ(controller.assetLoads[0].second, c.backTo) << c.name;
            EXPECT_EQ(controller.assetReasons[0].kind, LoadFailureKind::HttpStatus) << c.name;
            EXPECT_EQ(controller.assetReasons[0].code, 404) << c.name;
        } else {
            EXPECT_TRUE(controller.assetLoads.isEmpty()) << c.name;
        }
    }
    // onLoadStop is never called here, so no title is set.
    EXPECT_TRUE(titles.isEmpty()); // the title follows the offline page's own load
}

TEST_F(HandlersTest, AFailingOfflinePageIsNotLoadedAgain) {
    SiteHandlers h = handlers();
    QUrl failedOffline = offlinePage;
    // The fragment carries an encoded back address. isAssetPage strips it, so the failed URL is
    // still recognised as the offline page itself. The handler writes one console line and loads
    // nothing, which keeps a failing offline page from loading again and again.
    failedOffline.setFragment(QStringLiteral("https%3A%2F%2Fshop.example%2F"));
    testing::internal::CaptureStderr();
    QCoro::waitFor(h.onLoadError(controller, LoadFailureReport{failedOffline, true, {}}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(controller.assetLoads.isEmpty());
    EXPECT_EQ(consoleLines(err, "The offline page could not be loaded: "), 1) << err;
}

TEST_F(HandlersTest, NewWindowsAndLinksToOtherProgramsReachTheLauncherByTheirScheme) {
    struct Case {
        std::optional<QUrl> url;
        bool answer;
        QString launched; // empty: the launcher is not called
    };
    // The user is asked about other programs' schemes and says no here: nothing of them opens.
    const std::vector<Case> cases{
        {std::nullopt, false, {}},
        {QUrl(), false, {}},
        {QUrl("https://elsewhere.example/a?b=c d#e"), true,
         "https://elsewhere.example/a?b=c%20d#e"},
        {QUrl("http://elsewhere.example/"), true, "http://elsewhere.example/"},
        {QUrl("HTTPS://Upper.example/"), true, "https://upper.example/"},
        {QUrl("mailto:shop@example.org?subject=Hi there"), true,
         "mailto:shop@example.org?subject=Hi%20there"},
        {QUrl("tel:+966-11-555-0100"), true, "tel:+966-11-555-0100"},
        {QUrl("file:///etc/passwd"), true, {}},
        {QUrl("javascript:alert(1)"), true, {}},
        {QUrl("data:text/html,<b>hi</b>"), true, {}},
        {QUrl("view-source:https://shop.example/"), true, {}},
        {QUrl("about:blank"), true, {}},
        {QUrl("blob:https://shop.example/1234"), true, {}},
        {QUrl("chrome://settings"), true, {}},
        {QUrl("qrc:/data/assets/offline.html"), true, {}},
        {QUrl("search-ms:query=x&crumb=location:\\\\evil.example\\share"), true, {}},
        {QUrl("myapp://join/1"), true, {}},
    };
    for (const Case& c : cases) {
        launched.clear();
        SiteHandlers h = handlers();
        const QString label = c.url ? c.url->toString() : QStringLiteral("(no address)");
        EXPECT_EQ(QCoro::waitFor(h.onCreateWindow(NewWindowReport{c.url})), c.answer)
            << label.toStdString();
        EXPECT_EQ(launched, c.launched.isEmpty() ? QStringList{} : QStringList{c.launched})
            << label.toStdString();
    }
    // Web, mail and phone addresses reach the launcher without a question. file, javascript, data,
    // view-source, about, blob, chrome, qrc and search-ms addresses are neither asked about nor
    // launched. Only the unknown scheme myapp is asked about, and the user's no keeps it from the
    // launcher, though the handler still answers true.
    EXPECT_EQ(asked, QStringList{"myapp"}); // no question for any other case
}

TEST_F(HandlersTest, AnotherProgramsLinkOpensOnlyOnYesAndTheAnswerHoldsForItsScheme) {
    SiteHandlers h = handlers();
    userAgrees = false;
    // The second field marks a main-frame navigation; the false entries further down are
    // sub-frames.
    QCoro::waitFor(h.onExternalNavigation({QUrl("meet://room/1"), true}));
    QCoro::waitFor(h.onExternalNavigation({QUrl("meet://room/2"), true}));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(asked, QStringList{"meet"}); // the no holds for the scheme: asked once

    userAgrees = true;
    QCoro::waitFor(h.onExternalNavigation({QUrl("chat:team?id=7"), true}));
    EXPECT_TRUE(QCoro::waitFor(h.onCreateWindow(NewWindowReport{QUrl("chat:other")})));
    // The yes for chat is asked once and then also covers a new window to that scheme.
    EXPECT_EQ(asked, (QStringList{"meet", "chat"})); // the yes holds too, for windows as well
    EXPECT_EQ(launched, (QStringList{"chat:team?id=7", "chat:other"}));

    // Mail and phone links go straight to the launcher; a sub-frame hands nothing over; web
    // addresses are the page's own navigations.
    launched.clear();
    QCoro::waitFor(h.onExternalNavigation({QUrl("mailto:shop@example.org"), true}));
    QCoro::waitFor(h.onExternalNavigation({QUrl("tel:100"), false}));
    QCoro::waitFor(h.onExternalNavigation({QUrl("other://x"), false}));
    QCoro::waitFor(h.onExternalNavigation({QUrl("https://shop.example/next"), true}));
    QCoro::waitFor(h.onExternalNavigation({QUrl("file:///etc/passwd"), true}));
    EXPECT_EQ(launched, QStringList{"mailto:shop@example.org"});
    EXPECT_EQ(asked, (QStringList{"meet", "chat"}));

    // Answers belong to this run: a new site page asks again.
    SiteHandlers fresh = handlers();
    QCoro::waitFor(fresh.onExternalNavigation({QUrl("meet://room/3"), true}));
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(HandlersTest, WhileAQuestionIsOpenFurtherLinksToOtherProgramsOpenNothing) {
    // A question that stays open until the test answers it.
    QStringList questions;
    // The empty title setter is never needed, since no load stop happens here.
    const SiteServices services{
        {}, layout::ProgramFolder(executable), [this](const QString& address) {
            return recordLaunch(&launched, true, false, address);
        }};
    auto pending = std::make_shared<QPromise<bool>>();
    // The question stays suspended on the promise's future until the test adds a result.
    SiteHandlers h(services, site, [&](const QString& scheme) -> QCoro::Task<bool> {
        questions.append(scheme);
        pending->start();
        QFuture<bool> future = pending->future();
        co_return co_await future;
    });
    // The first navigation is kept unawaited, so its question stays open.
    auto first = h.onExternalNavigation({QUrl("meet://a"), true});
    // This lets the first navigation reach its question before the next two navigations run.
    QCoreApplication::processEvents();
    QCoro::waitFor(h.onExternalNavigation({QUrl("meet://b"), true}));
    QCoro::waitFor(h.onExternalNavigation({QUrl("zoom://c"), true}));
    EXPECT_EQ(questions, QStringList{"meet"});
    pending->addResult(true);
    pending->finish();
    // Answering yes lets the first navigation finish, and only its own address is launched.
    QCoro::waitFor(std::move(first));
    EXPECT_EQ(launched, QStringList{"meet://a"});
}

TEST_F(HandlersTest, AnUnusableSiteAddressShowsTheOfflinePageWithoutRetryAndOneConsoleLine) {
    struct Case {
        const char* address;
        bool usable;
    };
    const std::vector<Case> cases{
        {"http", false},
        {"https://", false},
        {"http://[::1", false},
        {"httpfoo", false},
        {"http:shop.example", false},
        {"http://", false},
        {"https://shop.example", true},
        {"http://[::1]:8080/", true},
        {"http://127.0.0.1:9/x", true},
    };
    // The cases expect an http or https scheme with a complete, non-empty host.
    // "http:shop.example" has no host part and fails, while a bracketed IPv6 address with a port
    // passes.
    for (const Case& c : cases)
        EXPECT_EQ(SiteHandlers::isUsableSiteAddress(QUrl(QString::fromUtf8(c.address))), c.usable)
            << c.address;

    SiteHandlers h = handlers();
    testing::internal::CaptureStderr();
    QCoro::waitFor(h.onUnusableSiteAddress(controller, QStringLiteral("http://[::1")));
    const std::string err = testing::internal::GetCapturedStderr();
    // The console line repeats the raw text as given.
    EXPECT_EQ(err, "The site address cannot be opened: http://[::1\n");
    ASSERT_EQ(controller.assetLoads.size(), 1);
    EXPECT_EQ(controller.assetLoads[0].first, QStringLiteral("assets/offline.html"));
    EXPECT_TRUE(controller.assetLoads[0].second.isEmpty()); // no way back to the same address
    EXPECT_EQ(controller.assetReasons[0].kind, LoadFailureKind::UnusableAddress);
}

TEST_F(HandlersTest, TheLaunchersAnswerDoesNotChangeTheHandlersButItsFailureIsNotCaught) {
    launcherAnswer = false;
    SiteHandlers h = handlers();
    // Even though the launcher answers false, the handler still returns true for the new window.
    EXPECT_TRUE(
        QCoro::waitFor(h.onCreateWindow(NewWindowReport{QUrl("https://elsewhere.example/")})));
    EXPECT_EQ(launched.size(), 1);

    launcherThrows = true;
    SiteHandlers failing = handlers();
    // The launcher's exception is not caught: it comes out of onCreateWindow with its message.
    EXPECT_EQ(QCoro::waitFor(failureOf(
                  failing.onCreateWindow(NewWindowReport{QUrl("https://elsewhere.example/")}))),
              "no browser");
}

} // namespace
