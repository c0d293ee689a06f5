/*
 * Builds every page the site shows, the main page and each pop-up alike, through the one makePage.
 * The constructor makes once what all pages share: the remembered permissions, zoom and custom
 * words, the download guard, the pop-up opener and, when the app can be removed, the removal
 * offer. makePage then hangs the per-page pieces on each new page and view, handing them those
 * shared objects. The pop-up opener calls back into makePage, so a pop-up gets the same set-up as
 * the main page.
 */
#include "site/screen/page_set_up.h"

#include "site/capture/capture_bar.h"
#include "site/closing/close_guard.h"
#include "site/downloads/automatic_download_guard.h"
#include "site/links/external_app_prompt.h"
#include "site/links/page_links.h"
#include "site/own_pages/own_pages.h"
#include "site/page/engine_page.h"
#include "site/page/find_bar.h"
#include "site/page/full_screen.h"
#include "site/page/keyboard_focus.h"
#include "site/page/link_bubble.h"
#include "site/page/page_keys.h"
#include "site/page/page_zoom.h"
#include "site/page/web_engine_settings_adapter.h"
#include "site/permissions/permission_memory.h"
#include "site/permissions/permission_prompt.h"
#include "site/popups/popup_opener.h"
#include "site/printing/page_printer.h"
#include "site/printing/pdf_pages_module.h"
#include "site/recovery/hang_watch.h"
#include "site/recovery/page_recovery.h"
#include "site/removal/removal_offer.h"
#include "site/screen/page_menu.h"
#include "site/spelling/custom_words.h"
#include "site/zoom/zoom_memory.h"

#include <QWebEngineView>

namespace {

// The prompt belongs to one page's window and may be deleted before a link asks; the guarded
// pointer is held by value across the wait, and a gone prompt answers false without being touched.
QCoro::Task<bool> askIfStillThere(QPointer<ExternalAppPrompt> prompt, QString scheme) {
    if (!prompt)
        co_return false;
    co_return co_await prompt->ask(scheme);
}

} // namespace

// The pop-up opener's callback captures this, so every pop-up made later is built by this object's
// makePage.
PageSetUp::PageSetUp(const WebViewSettings& settings, QWebEngineProfile* profile,
                     const SiteServices& services, const QUrl& siteAddress, QWidget* owner)
    : QObject(owner)
    , m_settings(settings)
    , m_profile(profile)
    , m_printModuleFile(PdfPagesModule::fileFor(services.programFolder))
    , m_programFolder(services.programFolder)
    , m_handlers(services, siteAddress)
    , m_permissions(new PermissionMemory(PermissionMemory::fileFor(*profile), this))
    , m_downloadGuard(new AutomaticDownloadGuard(owner))
    , m_popups(new PopupOpener(
          [this](QWebEngineView* view, QWidget* window) { return makePage(view, window); },
          owner)) {
    m_zoom = new ZoomMemory(ZoomMemory::fileFor(*profile), this);
    m_customWords = std::make_shared<CustomWords>(CustomWords::fileFor(*profile));
    // With no removeApp service, m_removal stays null and each PageMenu offers no removal.
    if (services.removeApp)
        m_removal = new RemovalOffer(services, owner);
}

EnginePage* PageSetUp::makePage(QWebEngineView* view, QWidget* area, const QUrl& home) {
    auto* page = new EnginePage(m_profile, view); // the program's own script dialogs
    webengine::applyToPage(m_settings, *page);
    // The settings are applied before the page is set on the view.
    view->setPage(page);

    // The question before a link to another program is asked over the page's own window; the
    // answers hold for every page.
    auto* otherPrograms = new ExternalAppPrompt(area);
    // Each page gets its own copy of the handlers, asking about other programs over its own
    // window.
    const SiteHandlers handlers = m_handlers.askingWith(
        [prompt = QPointer<ExternalAppPrompt>(otherPrograms)](const QString& scheme) {
            return askIfStillThere(prompt, scheme);
        });
    auto* links = new PageLinks(
        page, handlers,
        [popups = QPointer<PopupOpener>(m_popups)](QWebEngineNewWindowRequest& request) {
            // Once the opener is gone, a new-window request is refused (false).
            return popups && popups->open(request);
        });
    // Every navigation passes through PageLinks before the engine acts on it.
    page->setNavigationFilter([links](const QUrl& address, bool isMainFrame) {
        return links->acceptNavigation(address, isMainFrame);
    });
    CaptureBar::follow(page, new PermissionPrompt(page, area, m_permissions), area);
    m_downloadGuard->watch(area);
    new PagePrinter(page, area, m_printModuleFile);

    auto* recovery = new PageRecovery(page, home, new OwnPages(page, m_programFolder));
    recovery->bindKeys(area);
    // HangWatch is given a check of whether one of the page's script dialogs is asking.
    new HangWatch(view, recovery, [page] { return page->dialogs().isAsking(); });
    new CloseGuard(view, page);
    new KeyboardFocus(view);

    // With the menu turned off, no PageMenu is made for this view.
    if (m_settings.disableContextMenu)
        view->setContextMenuPolicy(Qt::NoContextMenu);
    else
        new PageMenu(view, m_permissions, m_customWords.get(), m_removal);
    FindBar::install(view, area);
    m_zoom->follow(page);
    // The zoom keys come only when both settings are on.
    if (m_settings.supportZoom && m_settings.builtInZoomControls)
        new PageZoom(view, area, m_zoom);
    // The keys are bound through the area's PageKeys, so each window has its own back and forward.
    PageKeys::of(area)->bind({QKeySequence(Qt::ALT | Qt::Key_Left)}, page,
                             [page] { page->triggerAction(QWebEnginePage::Back); });
    PageKeys::of(area)->bind({QKeySequence(Qt::ALT | Qt::Key_Right)}, page,
                             [page] { page->triggerAction(QWebEnginePage::Forward); });
    new FullScreen(page, area);
    new LinkBubble(view, area);
    return page;
}

// A reference to the member: valid only while this object lives.
const SiteHandlers& PageSetUp::handlers() const {
    return m_handlers;
}

PermissionMemory* PageSetUp::permissions() const {
    return m_permissions;
}

AutomaticDownloadGuard* PageSetUp::downloadGuard() const {
    return m_downloadGuard;
}
