#pragma once

#include "site/site_reports.h"
#include "site/web_view_controller.h"
#include "site/web_view_page.h"

#include <QCoroTask>
#include <QUrl>

// The site page's answers to the web view's reports: a finished load, a failed main document, a
// request for a new window. They keep no state between reports.
class SiteHandlers final {
public:
    static const QString offlineAsset; // "assets/offline.html"

    SiteHandlers(SiteServices services, QUrl siteAddress);

    // Focuses the loaded document, then titles the window with the executable's name. A failure to
    // set the title is one console line "Window Manager Error: <description>"; a failure of the
    // script evaluation is not caught here.
    QCoro::Task<> onLoadStop(WebViewController& webView, LoadStopReport report);

    // A failed main document (load error or HTTP error status) is replaced by the offline page;
    // anything else is left as it is. A failure of the offline page itself never loads it again.
    QCoro::Task<> onLoadError(WebViewController& webView, LoadFailureReport report);

    // Hands the address to the browser launcher and answers true; false when there is no address.
    // Only web and mail addresses reach the launcher: any other scheme is answered true and opens
    // nothing, so site content cannot start programs on the machine.
    QCoro::Task<bool> onCreateWindow(NewWindowReport report);

private:
    SiteServices m_services;
    QUrl m_siteAddress;
};
