#include "site/links/web_engine_bridge.h"

#include "app/error.h"
#include "toolkit/async.h"

#include <QCoroFuture>
#include <QFile>
#include <QPromise>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include <memory>

namespace {

bool isSignInAnswer(const QWebEngineLoadingInfo& info) {
    return info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
           (info.errorCode() == 401 || info.errorCode() == 407) && !info.isErrorPage();
}

const char* reasonName(LoadFailureKind kind) {
    switch (kind) {
    case LoadFailureKind::NoConnection:
        return "connection";
    case LoadFailureKind::Certificate:
        return "certificate";
    case LoadFailureKind::HttpStatus:
        return "status";
    case LoadFailureKind::UnusableAddress:
        return "address";
    case LoadFailureKind::Unknown:
        break;
    }
    return "unknown";
}

} // namespace

WebEngineBridge::WebEngineBridge(QWebEnginePage* page, SiteHandlers handlers,
                                 layout::ProgramFolder programFolder)
    : QObject(page)
    , m_page(page)
    , m_handlers(std::move(handlers))
    , m_programFolder(std::move(programFolder)) {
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
    case QWebEngineLoadingInfo::LoadStartedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
}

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

QCoro::Task<> WebEngineBridge::evaluateJavascript(QString source) {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    m_page->runJavaScript(source, [promise](const QVariant&) { promise->finish(); });
    co_await done;
}

QCoro::Task<> WebEngineBridge::loadAssetPage(QString assetName, QUrl siteAddress,
                                             LoadFailureReason reason) {
    // The asset is shown as a data: document rather than as its file: address. A local file's page
    // may not reach the network at all (the engine refuses with "access denied"), so its retry
    // could never go back to the site; a data: document may navigate to a web address, and has no
    // access to other local files.
    const QString path = assetPath(assetName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("The page " + path.toStdString() +
                    " cannot be read: " + file.errorString().toStdString());
    QUrl page(QStringLiteral("data:text/html;charset=utf-8;base64,") +
              QString::fromLatin1(file.readAll().toBase64()));
    m_assetPages[assetName] = page;
    // The page reads why it is shown and the address to go back to from its fragment, as
    // "reason=<name>&code=<number>&address=<address>": a name of a fixed set and a number, never
    // the engine's error text; the address fully percent-encoded so that none of its characters
    // (#, +, &) is taken for part of the page's own address. No address: no way back.
    QString fragment = QStringLiteral("reason=%1&code=%2")
                           .arg(QLatin1String(reasonName(reason.kind)))
                           .arg(reason.code);
    if (!siteAddress.isEmpty())
        fragment +=
            QStringLiteral("&address=") +
            QString::fromLatin1(QUrl::toPercentEncoding(siteAddress.toString(QUrl::FullyEncoded)));
    page.setFragment(fragment, QUrl::StrictMode);
    m_page->load(page);
    co_return;
}

bool WebEngineBridge::isAssetPage(const QUrl& url, const QString& assetName) const {
    const auto shown = m_assetPages.find(assetName);
    return shown != m_assetPages.end() && url.adjusted(QUrl::RemoveFragment) == shown->second;
}

// Assets live in the data folder of the program folder: "assets/offline.html" is
// <program folder>/data/assets/offline.html.
QString WebEngineBridge::assetPath(const QString& assetName) const {
    return QString::fromStdString(m_programFolder.assetPath(assetName.toStdString()));
}
