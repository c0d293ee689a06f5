#pragma once

#include "site/links/external_link_policy.h"
#include "site/links/site_reports.h"
#include "site/links/web_view_controller.h"
#include "site/site_services.h"

#include <QCoroTask>
#include <QUrl>

// The site page's answers to the web view's reports: a finished load, a failed main document, a
// request for a new window, a link to another program. They keep no state between reports, but for
// the user's answers about other programs, which hold per scheme until the program ends.
class SiteHandlers final {
public:
    // askFirst asks the user before a link is handed to a program of a scheme other than the web,
    // mail and phone ones; without it such links open nothing.
    SiteHandlers(SiteServices services, QUrl siteAddress, ExternalAppQuestion askFirst = {});

    // The same handlers, sharing the user's answers about other programs, that ask with another
    // question: each page asks over its own window.
    SiteHandlers askingWith(ExternalAppQuestion askFirst) const;

    // Whether the configured address can be loaded at all: a valid http or https address with a
    // host. Anything else would leave the web view blank.
    static bool isUsableSiteAddress(const QUrl& address);

    // The configured address cannot be loaded: one console line names it, and the offline page
    // says so, without a retry (retrying the same address would fail the same way).
    QCoro::Task<> onUnusableSiteAddress(WebViewController& webView, QString address);

    // Focuses the loaded document, then titles the window with the executable's name. A failure to
    // set the title is one console line "Window Manager Error: <description>"; a failure of the
    // script evaluation is not caught here.
    QCoro::Task<> onLoadStop(WebViewController& webView, LoadStopReport report);

    // A failed main document (load error or HTTP error status) is replaced by the offline page,
    // told why it failed; anything else is left as it is. A failure of the offline page itself
    // never loads it again.
    QCoro::Task<> onLoadError(WebViewController& webView, LoadFailureReport report);

    // Hands the address to the browser launcher and answers true; false when there is no address.
    // Web, mail and phone addresses reach the launcher; another program's scheme only once the user
    // agreed; local files, scripts, inline documents and the engine's own pages never do.
    QCoro::Task<bool> onCreateWindow(NewWindowReport report);

    // A document navigated to another program's address: handed over by the same rule as a new
    // window, when the main document asked. Sub-frames (often third-party content) hand nothing.
    QCoro::Task<> onExternalNavigation(ExternalNavigationReport report);

private:
    SiteServices m_services;
    QUrl m_siteAddress;
    ExternalLinkPolicy m_links;
};
