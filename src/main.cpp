// Start-up and mode selection: the program's only entry point. Beside a usable app_config.txt the
// program is a site app showing that address; anywhere else it is the builder.

#include "builder/velto_web_view_builder.h"
#include "core/engine_handover.h"
#include "core/error.h"
#include "core/install_layout.h"
#include "core/text.h"
#include "host/engine_host.h"
#include "host/site_apps.h"
#include "host/window_identity.h"
#include "platform/app_removal.h"
#include "platform/environment.h"
#include "platform/executable_path.h"
#include "platform/font_lookup.h"
#include "platform/startup_trace.h"
#include "platform/user_account.h"
#include "toolkit/after_first_paint.h"
#include "toolkit/app_lifetime.h"
#include "toolkit/application_shell.h"
#include "toolkit/assistive_technology.h"
#include "toolkit/async.h"
#include "toolkit/icon_font.h"
#include "toolkit/profile_place.h"
#include "toolkit/qt_reports.h"
#include "toolkit/qt_window_manager.h"
#include "toolkit/quit_on_signals.h"
#include "toolkit/session_bus.h"
#include "toolkit/single_instance.h"
#include "toolkit/system_language.h"
#include "toolkit/theme.h"
#include "toolkit/utf8_text.h"
#include "toolkit/window_setup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr QRgb seedColour = 0xFF2196F3;

// How long a second start of a site app waits for the running copy to answer. The running copy
// answers from its event loop, which loading the web engine keeps busy for a moment while it
// starts; a copy that has not answered by then is hung or stopped.
constexpr std::chrono::milliseconds handOverPatience{5000};

// The site address of the app_config.txt beside the executable, read once, before the toolkit
// starts: whether this start is a site app decides settings that must be made first. Nothing when
// there is no such file or it holds none. A file that is there but cannot be read (locked,
// unreadable, not UTF-8) is reported on stderr and treated as absent, so the builder still comes
// up and the file is left as it is.
std::optional<std::string> configuredAddress() {
    std::string path;
    try {
        path = layout::ProgramFolder(platform::executablePath()).configFile();
        return layout::configuredSiteAddress(path);
    } catch (const std::exception&) {
        // Without an executable's path there is no file to speak of; the builder's start says why.
        if (!path.empty())
            std::fprintf(stderr, "Ignoring %s: %s\n", path.c_str(),
                         describeFailure(std::current_exception()).c_str());
    }
    return std::nullopt;
}

void allowWebEngineAsRoot() {
    // The web engine's sandbox cannot start for the root user; without this the site app would
    // not show anything at all when run as root.
    if (platform::runsAsRoot()) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr, "Running as root: the web engine's sandbox is turned off.\n");
    }
}

// The application's own name: the executable's base name without its extension, as the window
// title. The program's name when the executable cannot be found; start-up proper reports that.
std::string ownName() {
    try {
        return layout::ProgramFolder(platform::executablePath()).title();
    } catch (const std::exception&) {
        return std::string(layout::productName);
    }
}

// One site app runs once: two engines on one web profile spoil its storage and lose what the
// second writes. The first start holds the profile's lock; a later one asks it to bring its window
// forward and ends. The claim comes before the toolkit starts and long before the web engine is
// loaded, so a later start costs next to nothing. Nothing when this start is to end, with `status`.
std::unique_ptr<SingleInstance> guardProfile(const std::string& name, int& status,
                                             std::chrono::milliseconds patience) {
    const QString folder = profileplace::storageFolder(qString(name));
    auto instance = std::make_unique<SingleInstance>(folder, serverNameFor(folder));
    switch (instance->claim(patience)) {
    case SingleInstance::Claim::First:
        return instance;
    case SingleInstance::Claim::HandedOver:
        status = 0;
        return nullptr;
    case SingleInstance::Claim::NoAnswer:
        // Starting beside it would put a second engine on the profile the first still holds.
        if (const QString why = instance->whyUnreachable(); !why.isEmpty()) {
            std::fprintf(stderr,
                         "%s is already running (process %lld), but this start cannot reach it: "
                         "%s This start ends.\n",
                         name.c_str(), static_cast<long long>(instance->holderProcessId()),
                         qPrintable(why));
            status = 1;
            return nullptr;
        }
        std::fprintf(stderr,
                     "%s is already running (process %lld) but does not answer; this start ends. "
                     "End that process to start %s again.\n",
                     name.c_str(), static_cast<long long>(instance->holderProcessId()),
                     name.c_str());
        status = 1;
        return nullptr;
    }
    return instance;
}

// Whether the engine host took this start's app in (opened it, or brought it forward): this start
// is then over. A host that refused says why; the app runs with an engine of its own.
bool handedOver(const std::optional<handover::Answer>& answer) {
    if (answer && (answer->outcome == handover::Outcome::Opened ||
                   answer->outcome == handover::Outcome::Raised))
        return true;
    if (answer && answer->outcome == handover::Outcome::Refused)
        std::fprintf(stderr,
                     "The running site apps' engine did not take this app (%s): "
                     "it runs with an engine of its own.\n",
                     answer->reason.c_str());
    return false;
}

// The builder: one window for the life of the process, closed to end it.
QCoro::Task<> startBuilder(QMainWindow& window, QtWindowManager& windowManager,
                           std::unique_ptr<ApplicationShell>& shell) {
    co_await windowManager.ensureInitialized();

    const layout::ProgramFolder programFolder(platform::executablePath());
    const QString title = qString(programFolder.title());
    QGuiApplication::setDesktopFileName(title);

    WindowOptions options;
    options.title = title;
    // Shown without its icon: reading that (the image plug-in, the .ico's PNG images) waits until
    // the form has drawn its first frame.
    startDetached(runWindowSetUp(windowManager, options,
                                 [&windowManager]() { return showWindow(windowManager); }),
                  "Window set-up");

    loadIconFont(qString(programFolder.iconFontFile()));
    shell = std::make_unique<ApplicationShell>(window, std::make_unique<VeltoWebViewBuilder>(),
                                               lightThemeFromSeed(QColor::fromRgba(seedColour)));
    shell->run();
    platform::startuptrace::mark("form built");

    if (window.centralWidget()) {
        if (platform::startuptrace::isOn())
            afterFirstPaint(*window.centralWidget(),
                            [] { platform::startuptrace::mark("first frame"); });
        setIconAfterFirstPaint(*window.centralWidget(), windowManager,
                               {qString(programFolder.windowIconFile())});
    }
}

int runBuilder(const QByteArray& startupId) {
    QMainWindow window;
    window.resize(1280, 720);
    windowidentity::answerLaunch(window, startupId);
    quitOnClose(window);
    QtWindowManager windowManager(window);
    std::unique_ptr<ApplicationShell> shell;
    bool failed = false;
    [](QMainWindow& window, QtWindowManager& windowManager,
       std::unique_ptr<ApplicationShell>& shell, bool& failed) -> QCoro::Task<> {
        try {
            co_await startBuilder(window, windowManager, shell);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Tessarine could not start: %s\n", e.what());
            failed = true;
            QCoreApplication::exit(1);
        }
    }(window, windowManager, shell, failed);
    const int status = failed ? 1 : QCoreApplication::exec();
    shell.reset();
    return status;
}

// A site app's run: this start's app, and when this process becomes the engine host, the apps
// later starts hand over, until the last has ended. Its configuration was read in `address`.
int runSiteApps(std::unique_ptr<SingleInstance> instance, const std::string& address,
                const std::optional<handover::Request>& thisStart,
                std::unique_ptr<enginehost::Claim> hostClaim, std::optional<removal::Plan>& removal,
                const QByteArray& startupId) {
    // Each app's end is its window's; the program's is the last app's.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    SiteApps apps(lightThemeFromSeed(QColor::fromRgba(seedColour)));
    std::unique_ptr<enginehost::Host> host;
    if (thisStart && hostClaim) {
        host = std::make_unique<enginehost::Host>(apps, *thisStart, std::move(hostClaim));
        if (!host->serve())
            host.reset();
    }
    QObject::connect(&apps, &SiteApps::allEnded, &apps, [&host] {
        // A start that comes from now on finds no host and runs alone.
        if (host)
            host->stop();
        QCoreApplication::quit();
    });
    apps.open(layout::ProgramFolder(platform::executablePath()), qString(address),
              std::move(instance), startupId);
    const int status = QCoreApplication::exec();
    removal = apps.takeLastRemoval();
    return status;
}

// The toolkit's part of a run, from its start to its end: the application object and everything
// made with it are gone when this returns, the web engine's last writes included.
int runToolkit(std::string& name, const std::optional<std::string>& address,
               std::unique_ptr<SingleInstance> instance,
               const std::optional<handover::Request>& thisStart,
               std::unique_ptr<enginehost::Claim> hostClaim,
               std::optional<removal::Plan>& removal) {
    // The program reads no command line. Qt and the web engine would take options from it (a style
    // sheet, a debugging port onto the logged-in profile), so they are given the program's own name
    // alone, which on X11 also names the window's class.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {name.data(), nullptr};
    const QByteArray startupId = windowidentity::takeLaunchStartupId();
    QApplication app(toolkitArgc, toolkitArgv);
    platform::startuptrace::mark("toolkit");
    // The builder's form is built while its connection to the session bus is made.
    const std::jthread sessionBus = address ? std::jthread() : sessionbus::connectEarly();
    // Qt's default application name keeps the extension; the desktop matches windows to their
    // launcher by this one. Set before any window exists.
    QCoreApplication::setApplicationName(qString(name));
    systemlanguage::install(app);
    quietenQtReports(&platform::environmentVariable);
    quitOnTerminationSignals(&app);

    if (address)
        return runSiteApps(std::move(instance), *address, thisStart, std::move(hostClaim), removal,
                           startupId);
    return runBuilder(startupId);
}

} // namespace

int main(int, char**) {
    platform::startuptrace::mark("main");
    // A site app's web view shares its GL context with the window, and Qt must be told before it
    // starts. Creating that shared context costs a builder start a good part of its time, so the
    // configuration, read once here, decides.
    const std::optional<std::string> address = configuredAddress();
    const bool siteApp = address.has_value();
    // The builder's form measures text in its first frame; the site app draws none at start.
    const std::jthread fontLookup = siteApp ? std::jthread() : platform::startFontLookup();
    std::string name = ownName();
    std::unique_ptr<SingleInstance> instance;
    std::optional<handover::Request> thisStart;
    std::optional<QString> hostAddress;
    std::unique_ptr<enginehost::Claim> hostClaim;
    if (siteApp) {
        // Asking the engine host and then the app's own copy share one patience: a host that is
        // stopped cannot make a start wait twice.
        const QDeadlineTimer patience(handOverPatience);
        const auto left = [&patience] {
            return std::chrono::milliseconds(std::max<qint64>(0, patience.remainingTime()));
        };
        // The engine host of this user and build, when one runs, opens this app beside its own:
        // this start then ends before the toolkit or the engine is loaded. Windows keeps one
        // engine per app until each window there carries a taskbar identity of its own.
        // Decided before the hand-over: a screen reader that came on after the host started is
        // served by an engine of this start's own.
        const bool accessible = assistivetechnology::prepareWebEngine();
        thisStart = enginehost::thisStart(accessible);
#ifndef _WIN32
        if (thisStart)
            hostAddress = enginehost::addressFor(thisStart->build);
#endif
        if (hostAddress && handedOver(enginehost::handOver(*hostAddress, *thisStart, left())))
            return 0;
        platform::startuptrace::mark("hand-over asked");
        int status = 0;
        instance = guardProfile(name, status, left());
        if (!instance)
            return status;
        platform::startuptrace::mark("profile lock");
        if (hostAddress) {
            // No host yet: this start becomes it, and from here on the starts made meanwhile
            // wait for it instead of running engines of their own.
            auto outcome = enginehost::Claim::Outcome::Unavailable;
            hostClaim = enginehost::Claim::take(*hostAddress, thisStart->build, outcome);
            if (outcome == enginehost::Claim::Outcome::HeldElsewhere) {
                // Another start at this moment is becoming the host: this app goes to it, which
                // takes the app's profile itself.
                instance.reset();
                if (handedOver(enginehost::handOver(*hostAddress, *thisStart, left(), true)))
                    return 0;
                instance = guardProfile(name, status, left());
                if (!instance)
                    return status;
            }
        }
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        allowWebEngineAsRoot();
    }
    std::optional<removal::Plan> removal;
    const int status =
        runToolkit(name, address, std::move(instance), thisStart, std::move(hostClaim), removal);
    // The web engine writes to the profile until the toolkit has ended: only now can it go, the
    // profile's lock having gone with its app.
    if (removal)
        finishRemoval(*removal);
    return status;
}
