#include "site/links/page_links.h"

#include "toolkit/async.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

PageLinks::PageLinks(QWebEnginePage* page, SiteHandlers handlers, PopupOpening openPopup)
    : QObject(page)
    , m_handlers(std::move(handlers))
    , m_openPopup(std::move(openPopup)) {
    connect(page, &QWebEnginePage::newWindowRequested, this, &PageLinks::onNewWindowRequested);
}

bool PageLinks::acceptNavigation(const QUrl& url, bool isMainFrame) {
    if (ExternalLinkPolicy::engineOpensItself(url))
        return true;
    startDetached(m_handlers.onExternalNavigation(ExternalNavigationReport{url, isMainFrame}),
                  "Link to another program");
    return false;
}

void PageLinks::onNewWindowRequested(QWebEngineNewWindowRequest& request) {
    if (m_openPopup && m_openPopup(request))
        return;
    // Qt WebEngine does not wait for the handlers' answer: a request that is not opened in a page
    // opens nothing, so the answer only ends the handler.
    startDetached(m_handlers.onCreateWindow(NewWindowReport::from(request)), "New window request");
}
