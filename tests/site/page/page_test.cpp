// The site page with the real web engine against an HTTP server on 127.0.0.1.
#include "site/support/http_server.h"
#include "site/support/page_fixtures.h"
#include "site/support/site_fixture.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

// Counts how many times prefix starts a line, meaning it sits at offset 0 or right after a '\n'.
// The search resumes after each match, so matches never overlap. Example: in "ab\nxab\nab" the
// prefix "ab" is found at 0, 4 and 7, and only 0 and 7 count, giving 2. The tests use it to
// require exactly one or two matching stderr lines.
int linesStartingWith(const std::string& text, const std::string& prefix) {
    int n = 0;
    for (size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; at += prefix.size())
        n += at == 0 || text[at - 1] == '\n';
    return n;
}

// site.titles gains one entry per finished load, and each entry is "Shop". The document's own
// <title> never reaches the root window.
TEST(SitePage, TheWindowIsTitledWithTheExecutableNameAfterEveryFinishedLoad) {
    TestHttpServer server;
    server.route("/", htmlPage(linkPage()));
    server.route("/next", htmlPage("<title>Next Document</title><p>next</p>"));
    SiteFixture site;
    site.start(server.url("/"));

    // Waits for the first finished load before checking anything, because titles fill in
    // asynchronously.
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    EXPECT_EQ(site.titles, QStringList{"Shop"});
    EXPECT_EQ(site.page()->title(), "Document Title");
    // The engine has the document title, but the root window does not take it.
    EXPECT_NE(site.state()->root()->windowTitle(), "Document Title");

    // Follows the link to /next. The second entry appears only once that load finishes, and it is
    // "Shop" again.
    site.click("#next");
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 2; }));
    EXPECT_EQ(site.page()->url().path(), "/next");
    EXPECT_EQ(site.titles, (QStringList{"Shop", "Shop"}));
}

// Reason lines shared by several tests. expectOfflinePage compares them exactly with the offline
// page's #reason text, so they must match it character for character.
const QString noConnectionLine =
    QStringLiteral("تعذّر الاتصال بالموقع: لا يوجد اتصال بالشبكة، أو لم يُعثر على اسم الموقع.");
const QString certificateLine =
    QStringLiteral("شهادة الأمان التي قدّمها الموقع غير موثوقة، فلم يُفتح حمايةً لك.");
const QString unusableAddressLine =
    QStringLiteral("عنوان الموقع في إعدادات هذا التطبيق لا يصلح للفتح.");

// The address the offline page's retry goes back to, read from its fragment as the page reads it.
QString retryAddress(SiteFixture& site) {
    // Reads the 'address' parameter from the fragment after '#'. When the parameter is missing the
    // result is an empty string, which expectOfflinePage takes to mean that no retry is offered.
    return site.evaluate("new URLSearchParams(location.hash.slice(1)).get('address') || ''")
        .toString();
}

// Waits for the offline page, then checks what it tells and where its retry goes.
void expectOfflinePage(SiteFixture& site, const QString& reasonLine, const QString& backTo) {
    // Only one recorded title is awaited, and the checks below expect the offline data: page by
    // then. So the failed site load itself adds no entry to titles.
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    // The offline page is a data: URL, so its reason and retry address travel in the URL fragment
    // rather than in a server request.
    EXPECT_EQ(site.page()->url().scheme(), "data");
    EXPECT_EQ(site.page()->title(), QStringLiteral("تعذّر الوصول إلى الموقع"));
    EXPECT_EQ(site.titles, QStringList{"Shop"}); // set again once the offline page loaded
    // Direction and language are joined into one string so a single comparison checks both.
    EXPECT_EQ(site.evaluate("document.documentElement.dir + ' ' + document.documentElement.lang")
                  .toString(),
              "rtl ar");
    EXPECT_EQ(site.evaluate("document.getElementById('reason').hidden").toBool(), false);
    EXPECT_EQ(site.evaluate("document.getElementById('reason').textContent").toString(),
              reasonLine);
    EXPECT_EQ(retryAddress(site), backTo);
    // The retry button is hidden exactly when there is no address to go back to.
    EXPECT_EQ(site.evaluate("document.getElementById('retry').hidden").toBool(), backTo.isEmpty());
}

// Each case gets a fresh server and fixture. The offline page must name the cause and offer a
// retry to the exact address that was started.
TEST(SitePage, AFailedOrErrorAnsweredMainDocumentIsReplacedByTheOfflinePageSayingWhy) {
    struct Case {
        const char* name;
        int status;     // 0: no server answers
        QString host;   // for status 0: where nothing answers
        QString reason; // the line the offline page shows
    };
    // Built once before the loop; the port the server reports is written into the host string.
    const QString refused = QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::refusedPort());
    for (const Case& c : {
             Case{"404 with a body", 404, {}, QStringLiteral("أجاب الموقع برمز الحالة 404")},
             Case{"500 with a body", 500, {}, QStringLiteral("أجاب الموقع برمز الحالة 500")},
             Case{"503 with an empty body", 503, {}, QStringLiteral("أجاب الموقع برمز الحالة 503")},
             // The site's machine answers and turns the connection down: not the network.
             Case{"refused port", 0, refused,
                  QStringLiteral(
                      "رفض الموقع الاتصال: لا يستقبل الخادم على هذا العنوان اتصالات الآن.")},
             Case{"unresolvable host", 0, QStringLiteral("shop.tessarine.invalid"),
                  noConnectionLine},
             // A port the engine never connects to: the engine's error number says which.
             Case{"blocked port", 0, QStringLiteral("127.0.0.1:9"),
                  QStringLiteral("تعذّر فتح الموقع (رمز الخطأ -312).")},
         }) {
        // Labels every failure below with the case's name.
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        // The 503 case is served with an empty body, to show that an error answer with nothing in
        // it still leads to the offline page.
        server.route("/shop",
                     htmlPage(c.status == 503 ? QByteArray() : "<h1>Something is wrong here</h1>",
                              c.status));
        const QUrl address = c.status ? server.url("/shop?a=1&b=2#top")
                                      : QUrl(QStringLiteral("http://%1/shop").arg(c.host));
        SiteFixture site;
        site.start(address);
        // The expected retry address is the full string that was started, query and fragment
        // included.
        expectOfflinePage(site, c.reason, address.toString());
    }
}

// First a real retry back to a recovered server. Then forged fragments on the same offline URL, to
// check that only web addresses and the page's own reason lines are used.
TEST(SitePage, RetryOnTheOfflinePageGoesBackToTheSiteAndOnlyToAWebAddress) {
    TestHttpServer server;
    // A 500 answer sends the first load to the offline page.
    server.route("/", htmlPage("down", 500));
    SiteFixture site;
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    // Kept so the loops below can build forged fragments on the very offline page the engine
    // produced.
    const QUrl offline = site.page()->url();
    ASSERT_EQ(offline.scheme(), "data");
    // The engine's own text for the status never shows: only the page's own line.
    EXPECT_FALSE(site.evaluate("document.body.innerText").toString().contains("ERR_"));

    // Re-routes "/" to a working page before Retry is pressed, so the retry's load finishes as the
    // second recorded title.
    server.route("/", htmlPage("<title>Back again</title><p>up</p>"));
    site.click("#retry");
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 2; }));
    EXPECT_EQ(site.page()->url(), server.url("/"));
    EXPECT_EQ(site.page()->title(), "Back again");

    // An address that is not a web address is never followed: the button stays hidden.
    for (const char* address : {"javascript:document.title='run'", "file:///etc/hostname"}) {
        // Copies the offline URL and gives it a valid status reason plus a non-web address,
        // percent-encoded. The fragment is passed already encoded, in StrictMode.
        QUrl hostile = offline;
        hostile.setFragment(QStringLiteral("reason=status&code=500&address=") +
                                QString::fromLatin1(QUrl::toPercentEncoding(address)),
                            QUrl::StrictMode);
        // Every load is first sent to about:blank, so each forged URL is a full load of the
        // offline page. Going straight from one offline URL to another that differs only in its
        // fragment would be a same-document navigation. That is why two new title entries are
        // awaited.
        const qsizetype loads = site.titles.size();
        site.page()->load(QUrl("about:blank"));
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == loads + 1; }));
        site.page()->load(hostile);
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == loads + 2; }));
        EXPECT_EQ(site.evaluate("document.getElementById('retry').hidden").toBool(), true)
            << address;
    }

    // The reason line is plain text of the page's own: markup or an unknown reason in the
    // fragment shows nothing of it.
    for (const char* fragment :
         {"reason=status&code=<b id=x>1</b>", "reason=<img src=x>", "reason=status&code=4040",
          "reason=nonsense", "reason=unknown&code=<b id=x>1</b>"}) {
        QUrl forged = offline;
        // '=' and '&' stay unencoded so the fragment still splits into parameters, while markup
        // inside the values is percent-encoded.
        forged.setFragment(QString::fromLatin1(QUrl::toPercentEncoding(fragment, "=&")),
                           QUrl::StrictMode);
        const qsizetype loads = site.titles.size();
        site.page()->load(QUrl("about:blank"));
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == loads + 1; }));
        site.page()->load(forged);
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == loads + 2; }));
        // Each forged reason, whether markup, an unknown reason or a code like 4040, must leave
        // the reason line hidden.
        EXPECT_EQ(site.evaluate("document.getElementById('reason').hidden").toBool(), true)
            << fragment;
        // No element from the forged markup may have been created in the page.
        EXPECT_EQ(site.evaluate("document.querySelectorAll('b, img').length").toInt(), 0)
            << fragment;
    }
}

// An HTTPS server on 127.0.0.1 whose certificate nobody trusts (made for the test by openssl).
class UntrustedTlsServer final {
public:
    // Empty when the certificate could not be made.
    QString problem;
    // Counts the requests answered. It stays 0 unless a client finished the TLS handshake and sent
    // data.
    int served = 0;

    // On any failure the constructor fills problem and the server may not listen; callers check
    // problem first.
    UntrustedTlsServer() {
        const QString cert = m_folder.filePath("cert.pem");
        const QString key = m_folder.filePath("key.pem");
        QProcess openssl;
        // Makes a self-signed certificate for 127.0.0.1. The subjectAltName matches the address
        // used, so the only fault is the lack of trust. -nodes leaves the key unencrypted, so
        // QSslKey can read it without a passphrase.
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                  "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        // waitForFinished also returns false when openssl cannot be started, so a missing tool
        // ends up here too, with errorString saying why.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
            problem = "openssl could not make a certificate: " + openssl.errorString() + " " +
                      QString::fromLocal8Bit(openssl.readAllStandardError());
            return;
        }
        QFile certFile(cert), keyFile(key);
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certFile.readAll()));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        m_server.setSslConfiguration(config);
        // Every accepted socket reads whatever arrives and discards it. It then answers with one
        // fixed 14-byte page ("<p>secret</p>\n") and closes.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    ++served;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                  "Content-Length: 14\r\nConnection: close\r\n\r\n"
                                  "<p>secret</p>\n");
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system choose a free port, which url() then reads back from serverPort.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            problem = "the TLS server cannot listen";
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    // Holds cert.pem and key.pem for the lifetime of the server.
    QTemporaryDir m_folder;
    QSslServer m_server;
};

// The test is skipped, not failed, when openssl cannot make a certificate.
TEST(SitePage, AnUntrustedCertificateIsRefusedAndTheOfflinePageSaysSo) {
    UntrustedTlsServer tls;
    if (!tls.problem.isEmpty())
        GTEST_SKIP() << tls.problem.toStdString();
    SiteFixture site;
    int certificateErrors = 0;
    site.start(tls.url("/account"));
    QObject::connect(site.page(), &QWebEnginePage::certificateError,
                     [&](const QWebEngineCertificateError&) { ++certificateErrors; });
    expectOfflinePage(site, certificateLine, tls.url("/account").toString());
    // The engine reported the certificate at least once and did not accept it.
    EXPECT_GE(certificateErrors, 1); // asked about, and left unaccepted
    // A served count of 0 means no request ever got past the handshake.
    EXPECT_EQ(tls.served, 0);        // the engine never went on past the certificate
}

// Addresses that are not usable web addresses. Each must show the offline page without a retry,
// and print exactly one line naming it on stderr.
TEST(SitePage, AnAddressThatCannotBeLoadedShowsTheOfflinePageWithoutRetry) {
    for (const char* address : {"http", "https://", "http://[::1", "httpfoo"}) {
        SCOPED_TRACE(address);
        SiteFixture site;
        // Capturing starts before start(), because that is when the message is printed.
        testing::internal::CaptureStderr();
        site.start(QString::fromUtf8(address));
        expectOfflinePage(site, unusableAddressLine, QString());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(linesStartingWith(
                      err, "The site address cannot be opened: " + std::string(address) + "\n"),
                  1)
            << err;
    }
}

// A missing image, a script and an iframe answered with 404 must neither replace the main document
// nor count as another load.
TEST(SitePage, FailedSubResourcesLeaveThePageAsItIs) {
    TestHttpServer server;
    server.route(
        "/",
        htmlPage(
            R"(<title>Shop</title><img src="/missing.png"><iframe src="/missing-frame"></iframe>
<script src="/missing.js"></script><p>still here</p>)"));
    server.route("/missing-frame", htmlPage("<p>gone</p>", 404));
    SiteFixture site;
    site.start(server.url("/"));
    // Waits until all three sub-resources were requested, so their failures have actually
    // happened.
    ASSERT_TRUE(waitUntil([&] {
        return site.titles.size() == 1 && server.count("/missing.png") &&
               server.count("/missing-frame") && server.count("/missing.js");
    }));
    // An extra second gives any late switch to the offline page time to show up before the checks.
    QTest::qWait(1000);
    EXPECT_EQ(site.page()->url(), server.url("/"));
    EXPECT_EQ(site.titles.size(), 1);
}

// Without an offline page, a 404 main document is reported once on stderr and no second document
// is loaded.
TEST(SitePage, AMissingOfflinePageIsReportedOnceAndNothingIsLoaded) {
    TestHttpServer server;
    server.route("/", htmlPage("<p>not found</p>", 404));
    SiteFixture site(/*withOfflinePage=*/false);
    testing::internal::CaptureStderr();
    site.start(server.url("/"));
    // Connected after start(), so the site's own load start may or may not be counted; hence at
    // most 1 below.
    int started = 0;
    QObject::connect(site.page(), &QWebEnginePage::loadingChanged,
                     [&](const QWebEngineLoadingInfo& info) {
                         started += info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                     });
    // A fixed wait, because the expected outcome is that nothing further happens.
    QTest::qWait(5000);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_LE(started, 1); // at most the site's own load: no offline page is loaded
    EXPECT_EQ(linesStartingWith(err, "Site page load failure: The page "), 1) << err;
    EXPECT_NE(err.find("offline.html cannot be read"), std::string::npos) << err;
    // Exactly one request for "/", so nothing retried the site.
    EXPECT_EQ(server.count("/"), 1);
}

// titleFailure makes every title update fail. Two finished loads must give exactly two console
// lines, and navigation must keep working.
TEST(SitePage, ARejectedTitleIsOneConsoleLinePerLoadAndTheSiteStaysUsable) {
    TestHttpServer server;
    server.route("/", htmlPage(linkPage()));
    server.route("/next", htmlPage("<title>Next</title><p>next</p>"));
    SiteFixture site;
    site.titleFailure = "the title was rejected";
    testing::internal::CaptureStderr();
    site.start(server.url("/"));
    // Its result is not asserted. The follow-up wait gives the first load's title attempt time to
    // happen before the click.
    waitUntil([&] { return site.evaluate("document.readyState").toString() == "complete"; });
    QTest::qWait(500);
    site.click("#next");
    const bool navigated = waitUntil([&] { return site.page()->url().path() == "/next"; });
    QTest::qWait(1000);
    const std::string err = testing::internal::GetCapturedStderr();
    // Asserted only after stderr capture has ended, because an early return would leave the
    // capture running.
    ASSERT_TRUE(navigated);
    EXPECT_EQ(linesStartingWith(err, "Window Manager Error: the title was rejected\n"), 2) << err;
    // Besides the two expected lines, no other "Window Manager Error: " line was printed.
    EXPECT_EQ(linesStartingWith(err, "Window Manager Error: "), 2) << err;
}

// Building the page state twice more must keep the same view, send no new request and record no
// new load.
TEST(SitePage, ComposingThePageAgainNeitherReloadsNorReplacesTheView) {
    TestHttpServer server;
    server.route("/", htmlPage(linkPage()));
    SiteFixture site;
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    BrowsingArea* first = site.webView();
    site.state()->build();
    site.state()->build();
    QTest::qWait(1000);
    EXPECT_EQ(site.webView(), first);
    EXPECT_EQ(server.count("/"), 1);
    EXPECT_EQ(site.titles.size(), 1);
}

} // namespace
