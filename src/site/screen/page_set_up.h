#pragma once

#include "site/links/site_handlers.h"
#include "site/page/web_view_settings.h"
#include "site/site_services.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class AutomaticDownloadGuard;
class CustomWords;
class PermissionMemory;
class PopupOpener;
class QWebEngineProfile;
class QWebEngineView;
class RemovalOffer;
class EnginePage;
class ZoomMemory;

// The one set-up of every page the site app shows, the main page and each sign-in pop-up alike. A
// page-level feature is added here once, never to one kind of window; a pop-up differs only in
// what a pop-up must (its size, window.close(), its opener: see PopupWindow).
class PageSetUp final : public QObject {
    Q_OBJECT
public:
    // Lives as the child of `owner`, the site's web view, which parents the pop-ups and deletes the
    // pages before the profile.
    PageSetUp(const WebViewSettings& settings, QWebEngineProfile* profile,
              const SiteServices& services, const QUrl& siteAddress, QWidget* owner);

    // Makes the page shown in `view`, with: the settings; where its links go (the site's sized
    // pop-ups in the program, the rest to the browser, the other-program question, the schemes
    // never handed over); permission questions with the remembered answers; the sign-in dialog;
    // the program's script dialogs; the download guard, watching `area` for the user's clicks and
    // keys; printing (window.print() and Ctrl+P inside `area`); recovery from a page process that
    // has gone or is stuck, and the keys that reload or lead back to `home` (F5, Ctrl+R, Alt+Home,
    // inside `area`); the page's beforeunload before any close of its window (Ctrl+W, Ctrl+Q too);
    // the keyboard for the page. The page's dialogs are over the window of `area`. An empty home
    // is the first web address the page shows (a pop-up's).
    // And what a browser window gives its page, in every window of the site alike: the page's
    // menu, find in page, the zoom keys with each site's zoom kept, the back and forward keys,
    // full screen (F11 too) and where a link goes; the keys a page may want are its own first
    // (see PageKeys).
    EnginePage* makePage(QWebEngineView* view, QWidget* area, const QUrl& home = QUrl());

    // The handlers the main page's loads are answered by; every page's links go to them too, each
    // page asking about other programs over its own window.
    const SiteHandlers& handlers() const;
    PermissionMemory* permissions() const;
    AutomaticDownloadGuard* downloadGuard() const;

private:
    const WebViewSettings m_settings;
    QWebEngineProfile* m_profile;
    const QString m_printModuleFile;
    const layout::ProgramFolder m_programFolder;
    SiteHandlers m_handlers;
    PermissionMemory* m_permissions;
    AutomaticDownloadGuard* m_downloadGuard;
    PopupOpener* m_popups;
    ZoomMemory* m_zoom = nullptr;
    std::shared_ptr<CustomWords> m_customWords; // added to the dictionary from the menu
    RemovalOffer* m_removal = nullptr;          // none when the app cannot be removed
};
