#pragma once

#include "site/links/site_handlers.h"
#include "site/links/web_view_controller.h"

#include <QObject>

class OwnPages;
class QWebEngineLoadingInfo;
class QWebEnginePage;

// Feeds the load reports of the site's main page to the site page's handlers and carries out their
// commands on that page (its links go through PageLinks, as every page's do). Lives as the page's
// child.
class WebEngineBridge final : public QObject, public WebViewController {
    Q_OBJECT
public:
    // ownPages: the page's own pages, which show the offline page.
    WebEngineBridge(QWebEnginePage* page, SiteHandlers handlers, OwnPages* ownPages);

    QCoro::Task<> evaluateJavascript(QString source) override;
    QCoro::Task<> loadAssetPage(QString assetName, QUrl siteAddress,
                                LoadFailureReason reason) override;
    bool isAssetPage(const QUrl& url, const QString& assetName) const override;

    // Shows the offline page in place of a configured address that cannot be loaded.
    void showUnusableSiteAddress(const QString& address);

    // Why the engine could not show a main document, from its final load report.
    static LoadFailureReason reasonOf(const QWebEngineLoadingInfo& info);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);

    QWebEnginePage* m_page;
    SiteHandlers m_handlers;
    OwnPages* m_ownPages;
};
