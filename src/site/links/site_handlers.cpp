#include "site/links/site_handlers.h"

#include "site/own_pages/own_pages.h"
#include "site/web_address.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

void consoleLine(const QString& line) {
    QString text = line;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

SiteHandlers::SiteHandlers(SiteServices services, QUrl siteAddress, ExternalAppQuestion askFirst)
    : m_services(std::move(services))
    , m_siteAddress(std::move(siteAddress))
    , m_links(m_services.openUrl, std::move(askFirst)) {}

SiteHandlers SiteHandlers::askingWith(ExternalAppQuestion askFirst) const {
    SiteHandlers handlers = *this;
    handlers.m_links = m_links.askingWith(std::move(askFirst));
    return handlers;
}

bool SiteHandlers::isUsableSiteAddress(const QUrl& address) {
    return address.isValid() && webaddress::isWeb(address) && !address.host().isEmpty();
}

QCoro::Task<> SiteHandlers::onUnusableSiteAddress(WebViewController& webView, QString address) {
    consoleLine(QStringLiteral("The site address cannot be opened: ") + address);
    co_await webView.loadAssetPage(OwnPages::offlineAsset, QUrl(),
                                   LoadFailureReason{LoadFailureKind::UnusableAddress, 0});
}

QCoro::Task<> SiteHandlers::onLoadStop(WebViewController& webView, LoadStopReport /*report*/) {
    // Copied first: the handler runs on after this object's owner may have moved on.
    const SiteServices services = m_services;

    co_await webView.evaluateJavascript(QStringLiteral("window.focus();"));

    QString failure;
    try {
        if (!services.setWindowTitle)
            throw std::runtime_error("no window manager");
        co_await services.setWindowTitle(QString::fromStdString(services.programFolder.title()));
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
    if (webView.isAssetPage(report.url, OwnPages::offlineAsset)) {
        consoleLine(QStringLiteral("The offline page could not be loaded: ") +
                    report.url.toString());
        co_return;
    }
    // Retry goes back to the address that failed when it is a web address, else to the site.
    const QUrl back = webaddress::isWeb(report.url) ? report.url : m_siteAddress;
    co_await webView.loadAssetPage(OwnPages::offlineAsset, back, report.reason);
}

QCoro::Task<bool> SiteHandlers::onCreateWindow(NewWindowReport report) {
    if (!report.url || report.url->isEmpty())
        co_return false;
    // Copied before the wait, like onLoadStop.
    const ExternalLinkPolicy links = m_links;
    co_await links.handOver(*report.url);
    co_return true;
}

QCoro::Task<> SiteHandlers::onExternalNavigation(ExternalNavigationReport report) {
    if (!report.isForMainFrame)
        co_return;
    const ExternalLinkPolicy links = m_links;
    // Web addresses are the page's own navigations, never this report's.
    if (ExternalLinkPolicy::kindOf(report.url) == ExternalLinkPolicy::Kind::Web)
        co_return;
    co_await links.handOver(report.url);
}
