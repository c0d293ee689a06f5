#include "site/site_handlers.h"

#include "app/install_layout.h"

#include <cstdio>
#include <exception>

namespace {

void consoleLine(const QString& line) {
    QString text = line;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool isWebAddress(const QUrl& url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The schemes the system's browser or mail program handles. Everything else (file:, javascript:,
// data:, view-source:, custom protocol handlers) could start a program or open a local file.
bool mayLeaveTheProgram(const QUrl& url) {
    return isWebAddress(url) || url.scheme() == QLatin1String("mailto");
}

} // namespace

const QString SiteHandlers::offlineAsset = QStringLiteral("assets/offline.html");

SiteHandlers::SiteHandlers(SiteServices services, QUrl siteAddress)
    : m_services(std::move(services))
    , m_siteAddress(std::move(siteAddress)) {}

QCoro::Task<> SiteHandlers::onLoadStop(WebViewController& webView, LoadStopReport /*report*/) {
    // Copied first: the handler runs on after this object's owner may have moved on.
    const SiteServices services = m_services;

    co_await webView.evaluateJavascript(QStringLiteral("window.focus();"));

    QString failure;
    try {
        if (!services.executablePath)
            throw std::runtime_error("the executable's path is not available");
        if (!services.setWindowTitle)
            throw std::runtime_error("no window manager");
        const QString title =
            QString::fromStdString(layout::ProgramFolder(services.executablePath()).title());
        co_await services.setWindowTitle(title);
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    if (!failure.isNull())
        consoleLine(QStringLiteral("Window Manager Error: ") + failure);
}

QCoro::Task<> SiteHandlers::onLoadError(WebViewController& webView, LoadFailureReport report) {
    if (!report.isForMainFrame.value_or(false))
        co_return;
    // The offline page is a main document too: should it fail (a damaged program folder), loading
    // it again would fail again, without end. The engine's own error page stays instead.
    if (webView.isAssetPage(report.url, offlineAsset)) {
        consoleLine(QStringLiteral("The offline page could not be loaded: ") +
                    report.url.toString());
        co_return;
    }
    // Retry goes back to the address that failed when it is a web address, else to the site.
    const QUrl back = isWebAddress(report.url) ? report.url : m_siteAddress;
    co_await webView.loadAssetPage(offlineAsset, back);
}

QCoro::Task<bool> SiteHandlers::onCreateWindow(NewWindowReport report) {
    if (!report.url || report.url->isEmpty())
        co_return false;
    if (!mayLeaveTheProgram(*report.url))
        co_return true;
    // Copied before the wait, like onLoadStop.
    const BrowserLauncher openUrl = m_services.openUrl;
    co_await openUrl(report.url->toString(QUrl::FullyEncoded));
    co_return true;
}
