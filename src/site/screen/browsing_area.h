#pragma once

#include "site/page/web_view_settings.h"
#include "site/site_services.h"

#include <QWidget>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The site's web view, filling its area: the configured site in a persistent profile of its own,
// the site page's handlers wired to its reports, its page set up as every page of the site (see
// PageSetUp: the menu, keys, zoom, full screen, permission questions...), and what the main window
// adds (downloads, desktop notifications, spelling, the unread count on the app's launcher). It
// loads its initial request once, when it is made.
class BrowsingArea final : public QWidget {
    Q_OBJECT
public:
    BrowsingArea(const WebViewSettings& settings, const QString& url, const SiteServices& services,
                 QWidget* parent = nullptr);
    ~BrowsingArea() override;

    QWebEngineView* view() const;
    QWebEnginePage* page() const;
    QWebEngineProfile* profile() const;

private:
    QWebEngineProfile* m_profile = nullptr; // deleted after the view and its page
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
};
