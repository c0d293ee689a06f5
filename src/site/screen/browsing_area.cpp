#include "site/screen/browsing_area.h"

#include "platform/startup_trace.h"
#include "site/badges/launcher_badge.h"
#include "site/badges/unread_count.h"
#include "site/downloads/automatic_download_guard.h"
#include "site/downloads/download_notices.h"
#include "site/downloads/download_saver.h"
#include "site/links/site_handlers.h"
#include "site/links/web_engine_bridge.h"
#include "site/notifications/desktop_notifier.h"
#include "site/notifications/notification_presenter.h"
#include "site/own_pages/own_pages.h"
#include "site/page/browser_identity.h"
#include "site/page/engine_page.h"
#include "site/page/engine_set_up.h"
#include "site/page/site_profile.h"
#include "site/popups/popup_window.h"
#include "site/screen/page_set_up.h"
#include "site/spelling/spell_checking.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// The count of unread items the main page shows goes to the app's launcher, the desktop entry
// named after the app (`title`, as start-up names it to the desktop); a pop-up's title counts for
// nothing.
void showUnreadCountOnLauncher(QWebEnginePage* page, const QString& title, QObject* owner) {
    auto* unread = new UnreadCount(page);
    auto* launcher = new LauncherBadge(title + QStringLiteral(".desktop"), owner);
    QObject::connect(unread, &UnreadCount::countChanged, launcher,
                     [unread, launcher] { launcher->show(unread->count()); });
}

} // namespace

BrowsingArea::BrowsingArea(const WebViewSettings& settings, const QString& url,
                           const SiteServices& services, QWidget* parent)
    : QWidget(parent) {
    const QString title = QString::fromStdString(services.programFolder.title());
    // What the engine takes only when it starts, with the first profile of the process.
    const QString& dictionaries =
        enginesetup::once(QString::fromStdString(services.programFolder.dataFolder()));
    m_profile = siteprofile::create(title, settings);
    spelling::turnOn(*m_profile, dictionaries);
    browseridentity::apply(*m_profile);
    platform::startuptrace::mark("profile and its settings");
    auto* pages = new PageSetUp(settings, m_profile, services, QUrl(url), this);
    platform::startuptrace::mark("page set-up");
    DesktopNotifier* notifier = makeSystemDesktopNotifier(title, this);
    new DownloadSaver(m_profile, pages->downloadGuard(),
                      new DownloadNotices(notifier, services.openUrl, this));

    m_view = new QWebEngineView(this);
    m_page = pages->makePage(m_view, this, QUrl(url));
    platform::startuptrace::mark("page");
    showUnreadCountOnLauncher(m_page, title, this);

    auto* bridge = new WebEngineBridge(m_page, pages->handlers(), OwnPages::of(m_page));
    new NotificationPresenter(m_profile, notifier, this, m_page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    // An address the engine cannot load (no host, not a web address) would leave the window blank
    // for good: the offline page says so instead.
    const QUrl address(url);
    if (SiteHandlers::isUsableSiteAddress(address))
        m_page->load(address);
    else
        bridge->showUnusableSiteAddress(url);
    platform::startuptrace::mark("page requested");
}

BrowsingArea::~BrowsingArea() {
    // The pages must go before their profile, or the engine keeps the profile's data unsaved.
    qDeleteAll(findChildren<PopupWindow*>(Qt::FindDirectChildrenOnly));
    delete m_view;
    delete m_profile;
}

QWebEngineView* BrowsingArea::view() const {
    return m_view;
}

QWebEnginePage* BrowsingArea::page() const {
    return m_page;
}

QWebEngineProfile* BrowsingArea::profile() const {
    return m_profile;
}
