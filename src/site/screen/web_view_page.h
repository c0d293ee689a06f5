#pragma once

#include "site/site_services.h"
#include "toolkit/screen.h"

#include <QString>

#include <memory>

// The only screen of site mode: the configured site in a web view that fills the window.
class WebViewPage final : public Screen {
public:
    WebViewPage(QString url, SiteServices services);

    const QString url; // the trimmed text of app_config.txt; begins with "http"

    std::unique_ptr<ScreenState> createState() const override;

private:
    SiteServices m_services;
};
