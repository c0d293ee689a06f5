// The site page with the real web engine against an HTTP server on 127.0.0.1.
#include "site/support/http_server.h"
#include "site/support/site_fixture.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace site_test {

// Stands in for the system's handler of a custom scheme: the engine must never reach it.
class SchemeWatcher final : public QObject {
    Q_OBJECT
public:
    // Each address that reached this object's open(), in the order it arrived; the new-window test
    // expects it to stay empty after the custom-scheme links are clicked.
    QList<QUrl> opened;
    // Q_INVOKABLE so that QDesktopServices::setUrlHandler can call it by the name "open" given in
    // the new-window test.
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
};

} // namespace site_test

using site_test::SchemeWatcher;

namespace {

const QByteArray linkPage = R"html(<!DOCTYPE html><html><head><title>Document Title</title>
<style>a, button { display: block; width: 300px; height: 40px; margin: 8px; }</style></head><body>
<a id="next" href="/next">next</a>
<a id="blank" target="_blank" href="/elsewhere">elsewhere</a>
<button id="open" onclick="window.open('https://example.org/opened')">open</button>
<a id="file" target="_blank" href="file:///etc/hostname">file</a>
<a id="custom" target="_blank" href="tessarine-test://run">custom</a>
<a id="customHere" href="tessarine-test://here">custom here</a>
</body></html>)html";

// The response has only a status and a body, with no extra headers; the status is 200 unless one
// is given.
HttpResponse page(const QByteArray& body, int status = 200) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// Counts matches of prefix that begin the text or follow a newline directly. The search resumes
// after each match, so matches never overlap. For example, "ab\nab x ab" with prefix "ab" has
// matches at 0 and 3, which count, and at 8, which follows a space and does not: the result is 2.
int linesStartingWith(const std::string& text, const std::string& prefix) {
    int n = 0;
    for (size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; at += prefix.size())
        n += at == 0 || text[at - 1] == '\n';
    return n;
}

// site.titles gathers what the fixture saw set as the window title. The test expects one "Shop"
// entry per finished load, while the document's own title never reaches the root window.
TEST(SitePage, TheWindowIsTitledWithTheExecutableNameAfterEveryFinishedLoad) {
    TestHttpServer server;
    server.route("/", page(linkPage));
    server.route("/next", page("<title>Next Document</title><p>next</p>"));
    SiteFixture site;
    site.start(server.url("/"));

    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    EXPECT_EQ(site.titles, QStringList{"Shop"});
    EXPECT_EQ(site.page()->title(), "Document Title");
    EXPECT_NE(site.state()->root()->windowTitle(), "Document Title");

    // A same-window link starts a second main load, so exactly one more identical entry must
    // appear.
    site.click("#next");
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 2; }));
    EXPECT_EQ(site.page()->url().path(), "/next");
    EXPECT_EQ(site.titles, (QStringList{"Shop", "Shop"}));
}

TEST(SitePage, AFailedOrErrorAnsweredMainDocumentIsReplacedByTheOfflinePage) {
    struct Case {
        const char* name;
        int status; // 0: nothing listens on the port
    };
    // The 404 and 500 cases reach the server and get an answer with a body. The "refused port"
    // case, with status 0, goes to a port where nothing listens.
    for (const Case& c :
         {Case{"404 with a body", 404}, Case{"500 with a body", 500}, Case{"refused port", 0}}) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        server.route("/shop",
                     page("<html><body><h1>Something is wrong here</h1></body></html>", c.status));
        // With status 0 the registered route is never used, and the address is built on
        // refusedPort instead.
        const QUrl address = c.status ? server.url("/shop")
                                      : QUrl(QStringLiteral("http://127.0.0.1:%1/shop")
                                                 .arg(TestHttpServer::refusedPort()));
        SiteFixture site;
        site.start(address);

        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
        const QUrl shown = site.page()->url();
        // The offline page is a data: URL whose fragment carries the failed address,
        // percent-encoded; decoding it must give back the original address exactly.
        EXPECT_EQ(shown.scheme(), "data");
        EXPECT_EQ(site.page()->title(), QStringLiteral("تعذّر الوصول إلى الموقع"));
        EXPECT_EQ(QUrl::fromPercentEncoding(shown.fragment(QUrl::FullyEncoded).toLatin1()),
                  address.toString());
        EXPECT_EQ(site.titles, QStringList{"Shop"}); // set again once the offline page loaded
        // The offline document is right-to-left with lang "ar", and it shows its retry button
        // because the address it carries is a web address.
        EXPECT_EQ(
            site.evaluate("document.documentElement.dir + ' ' + document.documentElement.lang")
                .toString(),
            "rtl ar");
        EXPECT_EQ(site.evaluate("document.getElementById('retry').hidden").toBool(), false);
    }
}

TEST(SitePage, RetryOnTheOfflinePageGoesBackToTheSiteAndOnlyToAWebAddress) {
    TestHttpServer server;
    server.route("/", page("down", 500));
    SiteFixture site;
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    const QUrl offline = site.page()->url();
    ASSERT_EQ(offline.scheme(), "data");

    // Changing the route before clicking retry means the retried request succeeds and gets a
    // normal document.
    server.route("/", page("<title>Back again</title><p>up</p>"));
    site.click("#retry");
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 2; }));
    EXPECT_EQ(site.page()->url(), server.url("/"));
    EXPECT_EQ(site.page()->title(), "Back again");

    // An address that is not a web address is never followed: the button stays hidden.
    for (const char* address : {"javascript:document.title='run'", "file:///etc/hostname"}) {
        // This copy keeps the offline page's data payload and changes only the fragment.
        // StrictMode stores the encoded text as it is given.
        QUrl hostile = offline;
        hostile.setFragment(QString::fromLatin1(QUrl::toPercentEncoding(address)),
                            QUrl::StrictMode);
        const qsizetype loads = site.titles.size();
        // Loading about:blank first, with one more title for each load, makes each hostile address
        // open in a fresh document, and it gives a point to wait for before the next load.
        site.page()->load(QUrl("about:blank"));
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == loads + 1; }));
        site.page()->load(hostile);
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == loads + 2; }));
        EXPECT_EQ(site.evaluate("document.getElementById('retry').hidden").toBool(), true)
            << address;
    }
}

TEST(SitePage, FailedSubResourcesLeaveThePageAsItIs) {
    TestHttpServer server;
    // Two of the sub-resources have no route, and the frame's route answers 404; none of them is
    // the main document.
    server.route(
        "/",
        page(R"(<title>Shop</title><img src="/missing.png"><iframe src="/missing-frame"></iframe>
<script src="/missing.js"></script><p>still here</p>)"));
    server.route("/missing-frame", page("<p>gone</p>", 404));
    SiteFixture site;
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] {
        return site.titles.size() == 1 && server.count("/missing.png") &&
               server.count("/missing-frame") && server.count("/missing.js");
    }));
    // Nothing is signalled when no offline page appears, so a fixed wait gives any late failure
    // handling time to change the URL or the titles.
    QTest::qWait(1000);
    EXPECT_EQ(site.page()->url(), server.url("/"));
    EXPECT_EQ(site.titles.size(), 1);
}

TEST(SitePage, AMissingOfflinePageIsReportedOnceAndNothingIsLoaded) {
    TestHttpServer server;
    server.route("/", page("<p>not found</p>", 404));
    SiteFixture site(/*withOfflinePage=*/false);
    // Capturing starts before start() so that any failure message printed during the first load is
    // included.
    testing::internal::CaptureStderr();
    site.start(server.url("/"));
    int started = 0;
    // The handler is connected after start(), so it may or may not see the site's own load start;
    // this is why the check below allows at most one.
    QObject::connect(site.page(), &QWebEnginePage::loadingChanged,
                     [&](const QWebEngineLoadingInfo& info) {
                         started += info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                     });
    QTest::qWait(5000);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_LE(started, 1); // at most the site's own load: no offline page is loaded
    EXPECT_EQ(linesStartingWith(err, "Site page load failure: The page "), 1) << err;
    EXPECT_NE(err.find("offline.html cannot be read"), std::string::npos) << err;
    // A single request shows that the failure caused no retry of the site address.
    EXPECT_EQ(server.count("/"), 1);
}

TEST(SitePage, NewWindowsOpenInTheBrowserAndNothingElseLeavesTheProgram) {
    SchemeWatcher watcher;
    // Any attempt to open a tessarine-test: address through QDesktopServices would arrive in
    // watcher.opened.
    QDesktopServices::setUrlHandler("tessarine-test", &watcher, "open");
    TestHttpServer server;
    server.route("/", page(linkPage));
    SiteFixture site;
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    // Any click that opened a program window would change this count.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());

    site.click("#blank");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 1; }));
    site.click("#open");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 2; }));
    EXPECT_EQ(site.launched,
              (QStringList{server.url("/elsewhere").toString(), "https://example.org/opened"}));

    // These three have no signal to wait for, so the fixed wait below lets any launch, handler
    // call or load happen before the checks.
    site.click("#file");
    site.click("#custom");
    site.click("#customHere");
    QTest::qWait(1500);
    EXPECT_EQ(site.launched.size(), 2);
    EXPECT_TRUE(watcher.opened.isEmpty());
    // A count of zero shows the _blank link was handed to the browser and never fetched by the
    // engine.
    EXPECT_EQ(server.count("/elsewhere"), 0); // nothing was loaded inside the program
    EXPECT_EQ(site.page()->url(), server.url("/"));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
    QDesktopServices::unsetUrlHandler("tessarine-test");
}

TEST(SitePage, ARejectedTitleIsOneConsoleLinePerLoadAndTheSiteStaysUsable) {
    TestHttpServer server;
    server.route("/", page(linkPage));
    server.route("/next", page("<title>Next</title><p>next</p>"));
    SiteFixture site;
    // With titleFailure set, each attempt the fixture makes to set the title fails with this text,
    // which should be printed once per main load.
    site.titleFailure = "the title was rejected";
    testing::internal::CaptureStderr();
    site.start(server.url("/"));
    // This wait's result is not checked; it only lets the first load finish before the click.
    waitUntil([&] { return site.evaluate("document.readyState").toString() == "complete"; });
    QTest::qWait(500);
    site.click("#next");
    const bool navigated = waitUntil([&] { return site.page()->url().path() == "/next"; });
    QTest::qWait(1000);
    // stderr is collected before ASSERT_TRUE(navigated), because a failed assert returns at once
    // and would leave stderr captured.
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(navigated);
    EXPECT_EQ(linesStartingWith(err, "Window Manager Error: the title was rejected\n"), 2) << err;
    // Both loads together give exactly two "Window Manager Error: " lines, and no other line has
    // that prefix.
    EXPECT_EQ(linesStartingWith(err, "Window Manager Error: "), 2) << err;
}

TEST(SitePage, ComposingThePageAgainNeitherReloadsNorReplacesTheView) {
    TestHttpServer server;
    server.route("/", page(linkPage));
    SiteFixture site;
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    SiteWebView* first = site.webView();
    // Building the window state twice more must keep the existing view, with no new request and no
    // new title.
    site.state()->build();
    site.state()->build();
    QTest::qWait(1000);
    EXPECT_EQ(site.webView(), first);
    EXPECT_EQ(server.count("/"), 1);
    EXPECT_EQ(site.titles.size(), 1);
}

} // namespace

#include "page_test.moc"
