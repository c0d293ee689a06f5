#include "host/site_app.h"

#include "core/error.h"
#include "core/paths.h"
#include "host/lost_window.h"
#include "host/window_identity.h"
#include "platform/startup_trace.h"
#include "toolkit/app_lifetime.h"
#include "toolkit/async.h"
#include "toolkit/browser_launcher.h"
#include "toolkit/profile_place.h"
#include "toolkit/utf8_text.h"
#include "toolkit/window_setup.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Shows the window as the window set-up ends. The set-up centres it at its normal size first, so
// that leaving maximised later brings it back there.
QCoro::Task<> showAppWindow(WindowManager& windowManager, QWidget& window, bool maximize) {
    co_await showWindow(windowManager);
    if (maximize)
        window.showMaximized();
    platform::startuptrace::mark("window shown");
}

} // namespace

SiteApp::SiteApp(layout::ProgramFolder folder, QString address,
                 std::unique_ptr<SingleInstance> instance,
                 std::function<MakeSitePage()> sitePageMaker, Theme theme,
                 std::function<void(SiteApp&, const removal::Plan&)> removeApp,
                 const QByteArray& startupId)
    : m_folder(std::move(folder))
    , m_name(qString(m_folder.title()))
    , m_address(std::move(address))
    , m_sitePageMaker(std::move(sitePageMaker))
    , m_theme(std::move(theme))
    , m_removeApp(std::move(removeApp))
    , m_instance(std::move(instance))
    , m_windowManager(m_window) {
    m_window.resize(1280, 720);
    // The app comes back at the size the user left it.
    m_windowState = std::make_unique<WindowStateMemory>(
        m_window, WindowStateMemory::fileIn(profileplace::storageFolder(m_name)));
    windowidentity::give(m_window, m_name, startupId);
    endOnClose(m_window, [this] { onClosed(); });
    // A window destroyed from outside ends its app, so that its next start opens it anew.
    lostwindow::watch(m_window, [this] { end(); });
    m_instance->listen();
    connect(m_instance.get(), &SingleInstance::activationRequested, this, &SiteApp::raise);
    m_window.installEventFilter(this);
}

SiteApp::~SiteApp() {
    // The page and its pop-ups go before the profile they use, the window after them, the
    // profile's lock last of all.
    m_shell.reset();
}

QString SiteApp::name() const {
    return m_name;
}

const layout::ProgramFolder& SiteApp::folder() const {
    return m_folder;
}

QCoro::Task<> SiteApp::start() {
    co_await m_windowManager.ensureInitialized();

    // The program's own window icon when it is beside the executable; on Linux a site app has the
    // icon its user chose for it (app.ico, beside it in its install folder) otherwise, so that task
    // bars and window switchers show the app's own icon. Windows takes that from the shortcut.
    QStringList iconPaths{qString(m_folder.windowIconFile())};
#ifndef _WIN32
    iconPaths.append(
        qString(paths::native::join(m_folder.path(), std::string(layout::iconFileName))));
#endif
    WindowOptions options;
    options.title = m_name;
    const bool maximize = m_windowState->wasMaximized();
    startDetached(runWindowSetUp(m_windowManager, options,
                                 [this, maximize]() {
                                     return showAppWindow(m_windowManager, m_window, maximize);
                                 }),
                  "Window set-up");
    // Read once the window has drawn its first frame (the image plug-in, every size of the .ico),
    // so that neither the frame nor the page's first request waits for it.
    setIconAfterFirstPaint(m_window, m_windowManager, iconPaths);

    // A page's handler may ask for the title after a wait that outlives the app (its window
    // closed just after a load): it then learns that the window is gone.
    const WindowTitleSetter setWindowTitle =
        [self = QPointer<SiteApp>(this)](const QString& windowTitle) -> QCoro::Task<> {
        if (!self)
            throw Error("The app's window has closed.");
        co_await self->m_windowManager.setTitle(windowTitle);
    };
    SiteServices services{setWindowTitle, m_folder, systemBrowserLauncher(), {}};
    if (m_removeApp)
        services.removeApp = [self = QPointer<SiteApp>(this)](const removal::Plan& plan) {
            if (self)
                self->m_removeApp(*self, plan);
        };
    const MakeSitePage makeSitePage = m_sitePageMaker();
    m_shell = std::make_unique<ApplicationShell>(
        m_window, std::unique_ptr<Screen>(makeSitePage(m_address, services)), m_theme);
    m_shell->run();
}

void SiteApp::raise() {
    // A window not shown yet comes up on its own when set up.
    if (m_window.isVisible())
        startDetached(m_windowManager.show(), "Bringing the window forward");
}

void SiteApp::whenShown(std::function<void()> shown) {
    if (m_window.isVisible()) {
        shown();
        return;
    }
    m_whenShown.push_back(std::move(shown));
}

bool SiteApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Show && !m_whenShown.empty()) {
        // Told from the event loop, once the window's own handling of its showing is over.
        QTimer::singleShot(0, this, [this] {
            std::vector<std::function<void()>> waiting;
            waiting.swap(m_whenShown);
            for (const auto& shown : waiting)
                shown();
        });
    }
    return QObject::eventFilter(watched, event);
}

void SiteApp::end() {
    closeWithoutAsking(m_window);
    m_window.close();
}

bool SiteApp::canGo() const {
    return PageDialogLoop::runningIn(m_window) == 0;
}

void SiteApp::onClosed() {
    m_windowState->save();
    // A question a page is asking now goes with the window: its loop returns, answered no.
    for (QDialog* dialog : m_window.findChildren<QDialog*>())
        dialog->reject();
    emit ended();
}
