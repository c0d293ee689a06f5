#pragma once

#include "site/site_handlers.h"
#include "site/web_view_controller.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <string>

class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class PopupOpener;

// Feeds a Qt WebEngine page's reports to the site page's handlers and carries out their commands
// on that page. Lives as the page's child.
class WebEngineBridge final : public QObject, public WebViewController {
    Q_OBJECT
public:
    WebEngineBridge(QWebEnginePage* page, SiteHandlers handlers,
                    std::function<std::string()> executablePath);

    QCoro::Task<> evaluateJavascript(QString source) override;
    QCoro::Task<> loadAssetPage(QString assetName, QUrl siteAddress,
                                LoadFailureReason reason) override;
    bool isAssetPage(const QUrl& url, const QString& assetName) const override;

    // Sized pop-ups (a sign-in window) open in the program through this, the rest as before.
    void setPopupOpener(PopupOpener* opener);

    // The page's navigation filter: false for an address the engine would hand to the system
    // itself, which goes to the handlers instead.
    bool acceptNavigation(const QUrl& url, bool isMainFrame);

    // Shows the offline page in place of a configured address that cannot be loaded.
    void showUnusableSiteAddress(const QString& address);

    // Why the engine could not show a main document, from its final load report.
    static LoadFailureReason reasonOf(const QWebEngineLoadingInfo& info);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    QString assetPath(const QString& assetName) const;

    QWebEnginePage* m_page;
    QPointer<PopupOpener> m_popups;
    SiteHandlers m_handlers;
    std::function<std::string()> m_executablePath;
    std::map<QString, QUrl> m_assetPages; // the address each asset page was last shown under
};
