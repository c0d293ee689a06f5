/*
 * Holds what the pages of one site share: settings, profile, print module file, scheme handlers
 * with their prompt, permission memory, download guard and pop-up opener. makePage builds and
 * wires each page. The opener is given makePage itself, so a pop-up's page is made the same way as
 * the main one.
 */
#include "site/page/page_set_up.h"

#include "site/dialogs/authentication_prompt.h"
#include "site/downloads/automatic_download_guard.h"
#include "site/links/external_app_prompt.h"
#include "site/links/page_links.h"
#include "site/page/site_page.h"
#include "site/page/web_engine_settings_adapter.h"
#include "site/permissions/permission_memory.h"
#include "site/permissions/permission_prompt.h"
#include "site/popups/popup_opener.h"
#include "site/printing/page_printer.h"
#include "site/printing/pdf_pages_module.h"

#include <QWebEngineView>

namespace {

QCoro::Task<bool> askIfStillThere(QPointer<ExternalAppPrompt> prompt, QString scheme) {
    // The prompt belongs to the owner widget and may be gone by the time a handler asks; the
    // QPointer then reads null and the answer is no.
    if (!prompt)
        co_return false;
    co_return co_await prompt->ask(scheme);
}

} // namespace

PageSetUp::PageSetUp(const WebViewSettings& settings, QWebEngineProfile* profile,
                     const SiteServices& services, const QUrl& siteAddress, QWidget* owner)
    : QObject(owner)
    , m_settings(settings)
    , m_profile(profile)
    , m_printModuleFile(PdfPagesModule::fileFor(services.programFolder))
    , m_otherPrograms(new ExternalAppPrompt(owner))
    , m_handlers(services, siteAddress,
                 [prompt = QPointer<ExternalAppPrompt>(m_otherPrograms)](const QString& scheme) {
                     return askIfStillThere(prompt, scheme);
                 })
    , m_permissions(new PermissionMemory(PermissionMemory::fileFor(*profile), this))
    , m_downloadGuard(new AutomaticDownloadGuard(owner))
    , m_popups(new PopupOpener(
          [this](QWebEngineView* view, QWidget* window) { return makePage(view, window); },
          owner)) {}

SitePage* PageSetUp::makePage(QWebEngineView* view, QWidget* area) {
    // A SitePage, not the engine's plain page, so script dialogs, the navigation filter and the
    // rest above apply.
    auto* page = new SitePage(m_profile, view); // the program's own script dialogs
    webengine::applyToPage(m_settings, *page);
    view->setPage(page);

    auto* links = new PageLinks(
        page, m_handlers,
        [popups = QPointer<PopupOpener>(m_popups)](QWebEngineNewWindowRequest& request) {
            // Once the opener is gone, every new-window request gets false.
            return popups && popups->open(request);
        });
    // The engine's navigation questions all go to PageLinks, which decides for the page.
    page->setNavigationFilter([links](const QUrl& address, bool isMainFrame) {
        return links->acceptNavigation(address, isMainFrame);
    });
    // Each helper takes the page and attaches itself; PageSetUp keeps no pointer to them.
    new PermissionPrompt(page, area, m_permissions);
    new AuthenticationPrompt(page, view);
    // One guard serves every page of the site and watches each page's area.
    m_downloadGuard->watch(area);
    new PagePrinter(page, area, m_printModuleFile);
    return page;
}

const SiteHandlers& PageSetUp::handlers() const {
    return m_handlers;
}

PermissionMemory* PageSetUp::permissions() const {
    return m_permissions;
}

AutomaticDownloadGuard* PageSetUp::downloadGuard() const {
    return m_downloadGuard;
}
