// The entry of the site page module, looked up by name when the program starts as a site app.
#include "site/site_module.h"

#include "site/screen/web_view_page.h"

#include <QtGlobal>

#include <string_view>

extern "C" Q_DECL_EXPORT Screen* tessarine_make_site_page(const QString& url,
                                                          const SiteServices& services) {
    return new WebViewPage(url, services);
}

// Checked here so that the name main looks up and the function's name cannot drift apart.
static_assert(std::string_view(siteModuleEntry) == "tessarine_make_site_page");
