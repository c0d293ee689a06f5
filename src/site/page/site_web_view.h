#pragma once

#include "site/page/web_view_settings.h"
#include "site/site_services.h"

#include <QWidget>

#include <memory>

class CustomWords;
class PermissionMemory;
class RemovalOffer;
class ZoomMemory;
class QShortcut;
class QWebEngineFullScreenRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// The site's web view, filling its area: the configured site in a persistent profile of its own,
// the site page's handlers wired to its reports, and what a browser window gives a page besides
// (downloads, full screen, back/forward/reload/zoom keys with each site's zoom kept, permission
// questions and their remembered answers, desktop notifications, spelling, the unread count on
// the app's launcher). It loads its initial request once, when it is made.
class SiteWebView final : public QWidget {
    Q_OBJECT
public:
    SiteWebView(const WebViewSettings& settings, const QString& url, const SiteServices& services,
                QWidget* parent = nullptr);
    ~SiteWebView() override;

    QWebEngineView* view() const;
    QWebEnginePage* page() const;
    QWebEngineProfile* profile() const;

    // The zoom factors the zoom keys step through, as a browser offers them.
    static const QList<qreal>& zoomSteps();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addShortcuts(bool zoomKeys);
    void zoomBy(int steps);
    void showContextMenu(const QPoint& position);
    void onFullScreenRequested(QWebEngineFullScreenRequest request);

    QWebEngineProfile* m_profile = nullptr; // deleted after the view and its page
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
    QShortcut* m_leaveFullScreen = nullptr;
    PermissionMemory* m_permissions = nullptr;
    ZoomMemory* m_zoom = nullptr;
    std::unique_ptr<CustomWords> m_customWords; // added to the dictionary from the menu
    RemovalOffer* m_removal = nullptr;
    bool m_zoomEnabled = true;
    bool m_wasMaximized = false;
};
