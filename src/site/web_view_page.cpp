#include "site/web_view_page.h"
// placeholder until the site page lands
WebViewPage::WebViewPage(QString url_, SiteServices services) : url(std::move(url_)), m_services(std::move(services)) {}
std::unique_ptr<ScreenState> WebViewPage::createState() const { return nullptr; }
