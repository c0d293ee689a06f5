#pragma once

#include "site/page/web_view_settings.h"
#include "site/screen/web_view_page.h"

#include <QPointer>

class BrowsingArea;

// The state of the site page: its web view configuration, made once with the state. build()
// composes a plain white page whose body is the site's web view.
class WebViewPageState final : public ScreenState {
public:
    WebViewPageState(QString url, SiteServices services);

    const WebViewSettings settings;

    void build() override;

    // The web view once build() has made it; for tests and the window's focus.
    BrowsingArea* webView() const;

private:
    const QString m_url;
    const SiteServices m_services;
    // Only so that a later build() finds the view it made instead of making (and loading) another.
    QPointer<BrowsingArea> m_webView;
};
