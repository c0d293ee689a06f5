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
    QCoro::Task<> loadAssetPage(QString assetName, QUrl siteAddress) override;
    bool isAssetPage(const QUrl& url, const QString& assetName) const override;

    // Sized pop-ups (a sign-in window) open in the program through this, the rest as before.
    void setPopupOpener(PopupOpener* opener);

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
