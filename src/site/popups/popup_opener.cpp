#include "site/popups/popup_opener.h"

#include "site/page/site_page.h"
#include "site/popups/popup_window.h"
#include "site/web_address.h"

#include <QWebEngineNewWindowRequest>

PopupOpener::PopupOpener(MakePage makePage, QWidget* opener)
    : QObject(opener)
    , m_makePage(std::move(makePage))
    , m_opener(opener) {}

bool PopupOpener::open(QWebEngineNewWindowRequest& request) {
    if (request.destination() != QWebEngineNewWindowRequest::InNewDialog || !m_opener ||
        !webaddress::isWeb(request.requestedUrl()))
        return false;
    auto* popup = new PopupWindow(m_makePage, m_opener, request.requestedGeometry().size());
    request.openIn(popup->page());
    popup->show();
    popup->activateWindow();
    return true;
}
