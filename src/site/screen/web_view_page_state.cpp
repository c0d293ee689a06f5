#include "site/screen/web_view_page_state.h"

#include "site/screen/browsing_area.h"

#include <QPalette>
#include <QVBoxLayout>

WebViewPageState::WebViewPageState(QString url, SiteServices services)
    : settings()
    , m_url(std::move(url))
    , m_services(std::move(services)) {}

void WebViewPageState::build() {
    QWidget* page = root();
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    page->setAutoFillBackground(true);

    // The view is made, and its initial request loaded, only once: composing the page again keeps
    // the site where the user is.
    if (m_webView)
        return;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_webView = new BrowsingArea(settings, m_url, m_services, page);
    layout->addWidget(m_webView);
    page->setFocusProxy(m_webView);
}

BrowsingArea* WebViewPageState::webView() const {
    return m_webView;
}
