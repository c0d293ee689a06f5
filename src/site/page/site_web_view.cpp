#include "site/page/site_web_view.h"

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
#include "site/page/browser_identity.h"
#include "site/page/engine_set_up.h"
#include "site/page/find_bar.h"
#include "site/page/page_action_names.h"
#include "site/page/page_set_up.h"
#include "site/page/site_page.h"
#include "site/page/site_profile.h"
#include "site/permissions/permission_memory.h"
#include "site/popups/popup_window.h"
#include "site/removal/removal_offer.h"
#include "site/spelling/custom_words.h"
#include "site/spelling/spell_checking.h"
#include "site/spelling/spelling_menu.h"
#include "site/zoom/zoom_memory.h"
#include "toolkit/right_to_left_menu.h"
#include "toolkit/widget_tree_filter.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>

#include <algorithm>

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

SiteWebView::SiteWebView(const WebViewSettings& settings, const QString& url,
                         const SiteServices& services, QWidget* parent)
    : QWidget(parent)
    , m_zoomEnabled(settings.supportZoom && settings.builtInZoomControls) {
    const QString title = QString::fromStdString(services.programFolder.title());
    // What the engine takes only when it starts, with the first profile of the process.
    const QString& dictionaries =
        enginesetup::once(QString::fromStdString(services.programFolder.dataFolder()));
    m_profile = siteprofile::create(title, settings);
    spelling::turnOn(*m_profile, dictionaries);
    m_customWords = std::make_unique<CustomWords>(CustomWords::fileFor(*m_profile));
    browseridentity::apply(*m_profile);
    platform::startuptrace::mark("profile and its settings");
    auto* pages = new PageSetUp(settings, m_profile, services, QUrl(url), this);
    platform::startuptrace::mark("page set-up");
    m_permissions = pages->permissions();
    if (services.removeApp)
        m_removal = new RemovalOffer(services, this);
    DesktopNotifier* notifier = makeSystemDesktopNotifier(title, this);
    new DownloadSaver(m_profile, pages->downloadGuard(),
                      new DownloadNotices(notifier, services.openUrl, this));

    m_view = new QWebEngineView(this);
    m_page = pages->makePage(m_view, this, QUrl(url));
    platform::startuptrace::mark("page");
    m_zoom = new ZoomMemory(ZoomMemory::fileFor(*m_profile), this);
    m_zoom->follow(m_page);
    showUnreadCountOnLauncher(m_page, title, this);
    // Our own menu: the engine's standard entries, without "View page source" (a new-window request
    // for a view-source: address, which the site app answers by opening nothing).
    m_view->setContextMenuPolicy(settings.disableContextMenu ? Qt::NoContextMenu
                                                             : Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &SiteWebView::showContextMenu);

    auto* bridge = new WebEngineBridge(m_page, pages->handlers(), services.programFolder);
    new NotificationPresenter(m_profile, notifier, this, m_page);
    FindBar::install(m_view, this);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this,
            &SiteWebView::onFullScreenRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    addShortcuts(m_zoomEnabled);
    widgettree::filter(m_view, this); // Ctrl+wheel zooms like the zoom keys

    // An address the engine cannot load (no host, not a web address) would leave the window blank
    // for good: the offline page says so instead.
    const QUrl address(url);
    if (SiteHandlers::isUsableSiteAddress(address))
        m_page->load(address);
    else
        bridge->showUnusableSiteAddress(url);
    platform::startuptrace::mark("page requested");
}

SiteWebView::~SiteWebView() {
    // The pages must go before their profile, or the engine keeps the profile's data unsaved.
    qDeleteAll(findChildren<PopupWindow*>(Qt::FindDirectChildrenOnly));
    delete m_view;
    delete m_profile;
}

QWebEngineView* SiteWebView::view() const {
    return m_view;
}

QWebEnginePage* SiteWebView::page() const {
    return m_page;
}

QWebEngineProfile* SiteWebView::profile() const {
    return m_profile;
}

const QList<qreal>& SiteWebView::zoomSteps() {
    static const QList<qreal> steps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                    1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
    return steps;
}

void SiteWebView::addShortcuts(bool zoomKeys) {
    auto bind = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
        return shortcut;
    };
    bind(QKeySequence(Qt::ALT | Qt::Key_Left),
         [this] { m_page->triggerAction(QWebEnginePage::Back); });
    bind(QKeySequence(Qt::ALT | Qt::Key_Right),
         [this] { m_page->triggerAction(QWebEnginePage::Forward); });
    // F5 and Ctrl+R are every page's (see PageRecovery).
    if (zoomKeys) {
        // Ctrl+= is Ctrl+plus on keyboards where plus needs Shift.
        bind(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomBy(1); });
        bind(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomBy(1); });
        bind(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomBy(-1); });
        bind(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_zoom->zoom(*m_page, 1.0); });
    }
    m_leaveFullScreen = bind(QKeySequence(Qt::Key_Escape),
                             [this] { m_page->triggerAction(QWebEnginePage::ExitFullScreen); });
    m_leaveFullScreen->setEnabled(false);
}

void SiteWebView::zoomBy(int steps) {
    const QList<qreal>& levels = zoomSteps();
    const qreal now = m_page->zoomFactor();
    // The nearest level to the current factor, then that many levels up or down.
    const auto nearest = std::min_element(levels.begin(), levels.end(), [now](qreal a, qreal b) {
        return std::abs(a - now) < std::abs(b - now);
    });
    const qsizetype index =
        std::clamp<qsizetype>((nearest - levels.begin()) + steps, 0, levels.size() - 1);
    m_zoom->zoom(*m_page, levels[index]);
}

bool SiteWebView::eventFilter(QObject* watched, QEvent* event) {
    widgettree::follow(event, this);
    if (event->type() == QEvent::Wheel && m_zoomEnabled) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                zoomBy(delta > 0 ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SiteWebView::showContextMenu(const QPoint& position) {
    pageactions::nameInArabic(m_page);
    QMenu* menu = m_view->createStandardContextMenu();
    spellingmenu::addTo(*menu, *m_view, *m_customWords);
    makeRightToLeft(*menu);
    menu->removeAction(m_page->action(QWebEnginePage::ViewSource));
    menu->removeAction(m_page->action(QWebEnginePage::InspectElement));
    // A new window and a new tab both open in the browser: one entry says so.
    menu->removeAction(m_page->action(QWebEnginePage::OpenLinkInNewTab));
    menu->addSeparator();
    menu->addAction(QStringLiteral("نسيان أذونات الموقع"), m_permissions,
                    &PermissionMemory::forgetAll)
        ->setEnabled(!m_permissions->isEmpty());
    if (m_removal) {
        menu->addSeparator();
        menu->addAction(RemovalOffer::entryText(), m_removal, &RemovalOffer::offer);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(position));
}

void SiteWebView::onFullScreenRequested(QWebEngineFullScreenRequest request) {
    QWidget* top = window();
    request.accept();
    if (request.toggleOn()) {
        m_wasMaximized = top->isMaximized();
        top->showFullScreen();
    } else if (m_wasMaximized) {
        top->showMaximized();
    } else {
        top->showNormal();
    }
    m_leaveFullScreen->setEnabled(request.toggleOn());
}
