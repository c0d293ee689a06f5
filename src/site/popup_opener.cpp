/*
 * Opens a site's sized window.open requests for http or https addresses as PopupWindow children of
 * the opener, and watches each pop-up's own page for further new-window requests. Those requests
 * become pop-ups again when they qualify. Otherwise they go, with their address if they have one,
 * to the site's onCreateWindow handler as a detached task.
 */
#include "site/popup_opener.h"

#include "site/popup_window.h"
#include "site/site_page.h"
#include "toolkit/async.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>

namespace {

// Takes the handlers by value, so the coroutine keeps its own copy after the calling lambda
// returns.
QCoro::Task<> openOutside(SiteHandlers handlers, NewWindowReport report) {
    co_await handlers.onCreateWindow(std::move(report));
}

} // namespace

PopupOpener::PopupOpener(QWebEngineProfile* profile, QWidget* opener, SiteHandlers handlers)
    : QObject(opener)
    , m_profile(profile)
    , m_opener(opener)
    , m_handlers(std::move(handlers)) {}

bool PopupOpener::open(QWebEngineNewWindowRequest& request) {
    const QUrl url = request.requestedUrl();
    // Requests for tabs or windows, a gone opener and any scheme other than http or https are left
    // to the caller.
    if (request.destination() != QWebEngineNewWindowRequest::InNewDialog || !m_opener ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    auto* popup = new PopupWindow(m_profile, m_opener, request.requestedGeometry().size());
    request.openIn(popup->page());
    watch(popup->page());
    popup->show();
    popup->activateWindow();
    return true;
}

void PopupOpener::watch(QWebEnginePage* page) {
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                if (open(request))
                    return;
                NewWindowReport report;
                // An empty requested address leaves report.url unset.
                if (!request.requestedUrl().isEmpty())
                    report.url = request.requestedUrl();
                startDetached(openOutside(m_handlers, std::move(report)), "Pop-up's new window");
            });
}
