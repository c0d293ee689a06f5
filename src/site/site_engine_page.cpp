/*
 * Lets the owner refuse navigations: the stored filter is asked first, and only what it accepts
 * reaches the engine's default decision.
 */
#include "site/site_engine_page.h"

SiteEnginePage::SiteEnginePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

void SiteEnginePage::setNavigationFilter(NavigationFilter filter) {
    m_filter = std::move(filter);
}

bool SiteEnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                             bool isMainFrame) {
    // With no filter set, every navigation goes on to the engine.
    if (m_filter && !m_filter(url, isMainFrame))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
