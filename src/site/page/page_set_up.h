#pragma once

#include "site/links/site_handlers.h"
#include "site/page/web_view_settings.h"
#include "site/site_services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class AutomaticDownloadGuard;
class ExternalAppPrompt;
class PermissionMemory;
class PopupOpener;
class QWebEngineProfile;
class QWebEngineView;
class SitePage;

// The one set-up of every page the site app shows, the main page and each sign-in pop-up alike. A
// page-level feature is added here once, never to one kind of window; a pop-up differs only in
// what a pop-up must (its size, window.close(), its opener: see PopupWindow).
class PageSetUp final : public QObject {
    Q_OBJECT
public:
    // Lives as the child of `owner`, the site's web view, which parents the other-program question
    // and the pop-ups, and deletes the pages before the profile.
    PageSetUp(const WebViewSettings& settings, QWebEngineProfile* profile,
              const SiteServices& services, const QUrl& siteAddress, QWidget* owner);

    // Makes the page shown in `view`, with: the settings; where its links go (the site's sized
    // pop-ups in the program, the rest to the browser, the other-program question, the schemes
    // never handed over); permission questions with the remembered answers; the sign-in dialog;
    // the program's script dialogs; the download guard, watching `area` for the user's clicks and
    // keys; printing (window.print() and Ctrl+P inside `area`). The page's dialogs are over the
    // window of `area`.
    SitePage* makePage(QWebEngineView* view, QWidget* area);

    // The handlers every page's links go to; the main page's loads are answered by them too.
    const SiteHandlers& handlers() const;
    PermissionMemory* permissions() const;
    AutomaticDownloadGuard* downloadGuard() const;

private:
    const WebViewSettings m_settings;
    QWebEngineProfile* m_profile;
    const QString m_printModuleFile;
    ExternalAppPrompt* m_otherPrograms;
    SiteHandlers m_handlers;
    PermissionMemory* m_permissions;
    AutomaticDownloadGuard* m_downloadGuard;
    PopupOpener* m_popups;
};
