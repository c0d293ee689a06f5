#pragma once

#include "site/links/site_handlers.h"

#include <QObject>

#include <functional>

class QWebEngineNewWindowRequest;
class QWebEnginePage;

// Where the links of a page go, the same for every page the site app shows. The page's navigation
// filter (acceptNavigation) keeps from the engine every address it would hand to the system itself:
// the handlers ask about it, or never hand it over. A request for a new window opens a sized
// pop-up in the program when `openPopup` takes it, and goes to the handlers otherwise (the
// browser, another program, or nothing). Lives as the page's child.
class PageLinks final : public QObject {
    Q_OBJECT
public:
    // True when the request was opened as a pop-up of the program.
    using PopupOpening = std::function<bool(QWebEngineNewWindowRequest& request)>;

    PageLinks(QWebEnginePage* page, SiteHandlers handlers, PopupOpening openPopup);

    // The page's navigation filter: false for an address the engine would hand to the system
    // itself, which goes to the handlers instead.
    bool acceptNavigation(const QUrl& url, bool isMainFrame);

private:
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);

    SiteHandlers m_handlers;
    PopupOpening m_openPopup;
};
