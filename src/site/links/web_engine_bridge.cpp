/*
 * Turns the engine page's loadingChanged reports into calls of the site handlers, and serves as
 * the WebViewController those handlers command. A succeeded load becomes a load-stop report, and
 * so does a failure that is a sign-in answer. Any other failure becomes a failure report whose
 * reason reasonOf derives from the error domain. Offline-page commands go to OwnPages; scripts run
 * on the page itself.
 */
#include "site/links/web_engine_bridge.h"

#include "site/own_pages/own_pages.h"
#include "toolkit/async.h"

#include <QCoroFuture>
#include <QPromise>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <memory>

namespace {

// A 401 or 407 status the engine did not replace with its own error page. For example, code 401 in
// the HTTP status domain with isErrorPage false gives true; the same with isErrorPage true gives
// false.
bool isSignInAnswer(const QWebEngineLoadingInfo& info) {
    return info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
           (info.errorCode() == 401 || info.errorCode() == 407) && !info.isErrorPage();
}

} // namespace

WebEngineBridge::WebEngineBridge(QWebEnginePage* page, SiteHandlers handlers, OwnPages* ownPages)
    : QObject(page)
    , m_page(page)
    , m_handlers(std::move(handlers))
    , m_ownPages(ownPages) {
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEngineBridge::onLoadingChanged);
}

void WebEngineBridge::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    // loadingChanged reports the main frame only; failed sub-resources are not reported at all.
    // An HTTP error status of the main document arrives as a failure in the HTTP status domain.
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        startDetached(m_handlers.onLoadStop(*this, LoadStopReport{info.url()}), "Site page load");
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // A sign-in the user cancelled (401, or 407 from a proxy) shows what the server answered
        // with it, like any page, rather than the offline page.
        if (isSignInAnswer(info)) {
            startDetached(m_handlers.onLoadStop(*this, LoadStopReport{info.url()}),
                          "Site page load");
            break;
        }
        startDetached(
            m_handlers.onLoadError(*this, LoadFailureReport{info.url(), true, reasonOf(info)}),
            "Site page load failure");
        break;
    // Starts and explicit stops are not passed to the handlers.
    case QWebEngineLoadingInfo::LoadStartedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
}

// Maps the error domain to the offline page's kind and keeps the engine's code unchanged: DNS and
// connection failures both give NoConnection, and any domain not listed gives Unknown.
LoadFailureReason WebEngineBridge::reasonOf(const QWebEngineLoadingInfo& info) {
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return {LoadFailureKind::NoConnection, info.errorCode()};
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return {LoadFailureKind::Certificate, info.errorCode()};
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return {LoadFailureKind::HttpStatus, info.errorCode()};
    default:
        return {LoadFailureKind::Unknown, info.errorCode()};
    }
}

void WebEngineBridge::showUnusableSiteAddress(const QString& address) {
    startDetached(m_handlers.onUnusableSiteAddress(*this, address), "Site address");
}

// The promise is shared with the callback, so it lives until the engine answers after this call is
// suspended. The script's result is dropped and only completion is awaited.
QCoro::Task<> WebEngineBridge::evaluateJavascript(QString source) {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    m_page->runJavaScript(source, [promise](const QVariant&) { promise->finish(); });
    co_await done;
}

QCoro::Task<> WebEngineBridge::loadAssetPage(QString assetName, QUrl siteAddress,
                                             LoadFailureReason reason) {
    // Shown at once through OwnPages; the task completes without waiting for the page to finish
    // loading.
    m_ownPages->show(assetName, siteAddress, reason);
    co_return;
}

bool WebEngineBridge::isAssetPage(const QUrl& url, const QString& assetName) const {
    return m_ownPages->isShown(url, assetName);
}
