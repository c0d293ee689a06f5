/*
 * Keeps the site's address and services, and gives copies of them to each state it creates.
 */
#include "site/screen/web_view_page.h"

#include "site/screen/web_view_page_state.h"

WebViewPage::WebViewPage(QString url_, SiteServices services)
    : url(std::move(url_))
    , m_services(std::move(services)) {}

std::unique_ptr<ScreenState> WebViewPage::createState() const {
    return std::make_unique<WebViewPageState>(url, m_services);
}
