/*
 * Opens sized window.open requests for web addresses in PopupWindow children of the opener, with
 * at most maxOpen of them visible at once; further requests are swallowed with a message on
 * stderr.
 */
#include "site/popups/popup_opener.h"

#include "site/page/engine_page.h"
#include "site/popups/popup_window.h"
#include "site/web_address.h"

#include <QWebEngineNewWindowRequest>

#include <cstdio>

PopupOpener::PopupOpener(MakePage makePage, QWidget* opener)
    : QObject(opener)
    , m_makePage(std::move(makePage))
    , m_opener(opener) {}

bool PopupOpener::open(QWebEngineNewWindowRequest& request) {
    if (request.destination() != QWebEngineNewWindowRequest::InNewDialog || !m_opener ||
        !webaddress::isWeb(request.requestedUrl()))
        return false;
    int shown = 0;
    // Only visible direct children are counted, so a closed pop-up waiting for deletion holds no
    // slot.
    for (const PopupWindow* open : m_opener->findChildren<PopupWindow*>(Qt::FindDirectChildrenOnly))
        shown += open->isVisible();
    if (shown >= maxOpen) {
        std::fprintf(stderr, "A pop-up was refused: %d are open already.\n", shown);
        // Returning true with nothing opened refuses the request, and the caller sends it nowhere
        // else.
        return true;
    }
    auto* popup = new PopupWindow(m_makePage, m_opener, request.requestedGeometry().size());
    request.openIn(popup->page());
    popup->show();
    popup->activateWindow();
    return true;
}
