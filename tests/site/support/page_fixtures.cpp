/*
 * Serves fixed pages from the test's own HTTP server and shows them in a SiteFixture before each
 * test. htmlPage turns a body into an HttpResponse that keeps the default HTML content type.
 * OnePage and Browsing register their routes in SetUp before the site starts, so the first load
 * finds them. They then wait for a title and for the window to become active, so each test begins
 * with a loaded page that can take keys and clicks.
 */
#include "site/support/page_fixtures.h"

#include "support/wait_until.h"

#include <QTest>
#include <QWebEngineView>

const QByteArray& browsingPage() {
    // A function-local static is built once, on the first call, and lives for the whole run, so
    // the returned reference never dangles.
    static const QByteArray page = R"html(<!DOCTYPE html><html><head><title>Browsing</title>
<style>a, button, div { display: block; width: 300px; height: 40px; margin: 8px; }</style></head><body>
<a id="download" href="/report">report</a>
<a id="next" href="/next">next</a>
<div id="video" style="background: #09f" onclick="this.requestFullscreen()"></div>
<button id="notify" onclick="Notification.requestPermission().then(p => document.title = 'answer:' + p)">ask</button>
<input id="field" value="some text">
</body></html>)html";
    return page;
}

const QByteArray& linkPage() {
    static const QByteArray page = R"html(<!DOCTYPE html><html><head><title>Document Title</title>
<style>a, button { display: block; width: 300px; height: 40px; margin: 8px; }</style></head><body>
<a id="next" href="/next">next</a>
<a id="blank" target="_blank" href="/elsewhere">elsewhere</a>
<button id="open" onclick="window.open('https://example.org/opened')">open</button>
<a id="file" target="_blank" href="file:///etc/hostname">file</a>
<a id="custom" target="_blank" href="tessarine-test://run">custom</a>
<a id="customHere" href="tessarine-test://here">custom here</a>
<a id="mail" href="mailto:shop@example.org?subject=Order%201">mail</a>
<a id="tel" href="tel:+966115550100">tel</a>
<a id="meet" href="tessarine-meet://room/7">meet</a>
<a id="fileHere" href="file:///etc/hostname">file here</a>
<a id="script" href="javascript:void(document.body.dataset.ran='yes')">script</a>
<a id="data" href="data:text/html,<p>made up</p>">data</a>
<a id="dataBlank" target="_blank" href="data:text/html,<p>made up</p>">data blank</a>
</body></html>)html";
    return page;
}

HttpResponse htmlPage(const QByteArray& body, int status) {
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

void PageTools::open(const QString& path) {
    site.start(server.url(path));
    // The first remembered title is the sign that the page has loaded. ASSERT_TRUE returns only
    // from open(), so callers wrap it in ASSERT_NO_FATAL_FAILURE, as OnePage::SetUp does.
    ASSERT_TRUE(waitUntil([&] { return !site.titles.isEmpty(); }));
    // QTest's key and mouse events need an active window. Activation is asked for first, then
    // waited for.
    site.state()->root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
}

QWidget* PageTools::renderWidget() {
    // The view's focus proxy is the widget that receives input events; click() treats a null proxy
    // as not rendered yet.
    return site.webView()->view()->focusProxy();
}

OnePage::OnePage(QByteArray page)
    : m_page(std::move(page)) {}

void OnePage::SetUp() {
    server.route("/", htmlPage(m_page));
    ASSERT_NO_FATAL_FAILURE(open("/"));
}

void Browsing::SetUp() {
    server.route("/", htmlPage(browsingPage()));
    server.route("/next", htmlPage("<title>Next</title><p>next</p>"));
    HttpResponse report;
    report.body = "fresh";
    report.contentType = "text/plain";
    // An attachment disposition makes a link to /report a download rather than a navigation.
    report.headers = {{"Content-Disposition", "attachment; filename=\"report.txt\""}};
    server.route("/report", report);
    site.start(server.url("/"));
    // Exactly one title means the first page's title, before any navigation. open() would accept
    // any number.
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    site.state()->root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
}

QWidget* Browsing::renderWidget() {
    return site.webView()->view()->focusProxy();
}
