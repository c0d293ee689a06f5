// Start-up and mode selection: the program's only entry point. Beside a usable app_config.txt the
// program is a site app showing that address; anywhere else it is the builder.

#include "app/error.h"
#include "app/fs_path.h"
#include "app/install_layout.h"
#include "app/paths.h"
#include "app/text.h"
#include "builder/velto_web_view_builder.h"
#include "platform/app_removal.h"
#include "platform/environment.h"
#include "platform/executable_path.h"
#include "platform/font_lookup.h"
#include "platform/user_account.h"
#include "site/site_module.h"
#include "toolkit/application_shell.h"
#include "toolkit/async.h"
#include "toolkit/browser_launcher.h"
#include "toolkit/icon_font.h"
#include "toolkit/module_entry.h"
#include "toolkit/profile_place.h"
#include "toolkit/qt_reports.h"
#include "toolkit/qt_window_manager.h"
#include "toolkit/quit_on_close.h"
#include "toolkit/quit_on_signals.h"
#include "toolkit/single_instance.h"
#include "toolkit/theme.h"
#include "toolkit/window_setup.h"
#include "toolkit/window_state_memory.h"

#include <QApplication>
#include <QCoroFuture>
#include <QFileInfo>
#include <QLibrary>
#include <QMainWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr QRgb seedColour = 0xFF2196F3;

// How long a second start of a site app waits for the running copy to answer. The running copy
// answers from its event loop, which loading the web engine keeps busy for a moment while it
// starts; a copy that has not answered by then is hung or stopped.
constexpr std::chrono::milliseconds handOverPatience{5000};

QString q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

// The content of app_config.txt, or nothing when there is no such file. A file that is there but
// cannot be read (locked, unreadable, not UTF-8) is reported on stderr and treated as absent, so
// the builder still comes up and the file is left as it is.
QCoro::Task<std::optional<std::string>> readConfiguration(std::string path) {
    const auto isFile =
        onWorker([path] { return std::filesystem::is_regular_file(toFsPath(path)); });
    const bool exists = co_await isFile;
    if (!exists)
        co_return std::nullopt;
    try {
        const auto read = onWorker([path] { return layout::readConfigurationFile(path); });
        co_await read;
        co_return read.result();
    } catch (const std::exception&) {
        std::fprintf(stderr, "Ignoring %s: %s\n", path.c_str(),
                     describeFailure(std::current_exception()).c_str());
    }
    co_return std::nullopt;
}

void allowWebEngineAsRoot() {
    // The web engine's sandbox cannot start for the root user; without this the site app would
    // not show anything at all when run as root.
    if (platform::runsAsRoot()) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fprintf(stderr, "Running as root: the web engine's sandbox is turned off.\n");
    }
}

// Loads the site page module from the program folder's data/lib/ and makes the page with it.
std::unique_ptr<Screen> makeSitePage(QLibrary& module, const QString& address,
                                     const SiteServices& services) {
    const auto make = resolveEntry<MakeSitePage>(
        module, q(services.programFolder.siteModuleFile(TESSARINE_SITE_MODULE_FILE)),
        siteModuleEntry);
    if (!make)
        throw Error("The site page could not be loaded: " + module.errorString().toStdString());
    return std::unique_ptr<Screen>(make(address, services));
}

// Whether this start will be a site app, for settings that must be made before the toolkit
// starts. Any doubt answers no: the builder needs none of them.
bool startsAsSiteApp() {
    try {
        const std::string config = layout::ProgramFolder(platform::executablePath()).configFile();
        return std::filesystem::is_regular_file(toFsPath(config)) &&
               layout::siteAddressFrom(layout::readConfigurationFile(config)).has_value();
    } catch (const std::exception&) {
        return false;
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
std::unique_ptr<SingleInstance> guardProfile(const std::string& name, int& status) {
    const QString folder = profileplace::storageFolder(q(name));
    auto instance = std::make_unique<SingleInstance>(folder, serverNameFor(folder));
    switch (instance->claim(handOverPatience)) {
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

// Shows the window as the window set-up ends. The set-up centres it at its normal size first, so
// that leaving maximised later brings it back there.
QCoro::Task<> showMainWindow(WindowManager& windowManager, QWidget& window, QStringList iconPaths,
                             bool maximize) {
    co_await showWindow(windowManager, iconPaths, &fileExists);
    if (maximize)
        window.showMaximized();
}

struct StartUp {
    QMainWindow& window;
    QtWindowManager& windowManager;
    QLibrary& siteModule;
    std::unique_ptr<ApplicationShell>& shell;
    bool siteApp; // what the quick look before the toolkit started found
    // The removal the user agreed to, carried out once the page and its engine are gone.
    std::optional<removal::Plan>& removal;
    bool maximize = false; // the site app's window was maximised when it last ended
};

// The launchers and icon go at once, so that nothing starts the app again while it ends; the
// rest (its profile, which the engine holds, and its folder) once the page is gone.
void beginRemoval(std::optional<removal::Plan>& pending, const removal::Plan& plan) {
    pending = plan;
    for (const std::string& left : removal::removeLaunchers(plan))
        std::fprintf(stderr, "Could not remove %s\n", left.c_str());
    QCoreApplication::quit();
}

// Windows cannot remove a running executable: it and its folder are left for the step after
// the program's end (see removal::removeEverything); everywhere else everything goes now.
void finishRemoval(const removal::Plan& plan) {
#ifdef _WIN32
    const std::string keep = platform::executablePath();
#else
    const std::string keep;
#endif
    (void)removal::removeEverything(plan, keep);
    // The engine's helper processes end just after the program's own engine and may write a last
    // file of the profile as they go: a second pass takes what they left.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const std::string& left : removal::removeEverything(plan, keep))
        std::fprintf(stderr, "Could not remove %s\n", left.c_str());
}

QCoro::Task<> startUp(StartUp s) {
    co_await s.windowManager.ensureInitialized();

    const layout::ProgramFolder programFolder(platform::executablePath());
    const QString title = q(programFolder.title());
    const std::string configPath = programFolder.configFile();
    // The program's own window icon when it is beside the executable; on Linux a site app has the
    // icon its user chose for it (app.ico, beside it in its install folder) otherwise, so that task
    // bars and window switchers show the app's own icon. Windows takes that from the shortcut.
    QStringList iconPaths{q(programFolder.windowIconFile())};
#ifndef _WIN32
    if (s.siteApp)
        iconPaths.append(
            q(paths::native::join(programFolder.path(), std::string(layout::iconFileName))));
#endif

    // Each copy is its own app to the desktop: its dock entry and launcher match its name.
    QGuiApplication::setDesktopFileName(title);

    WindowOptions options;
    options.title = title;
    WindowManager& windowManager = s.windowManager;
    QMainWindow& window = s.window;
    const bool maximize = s.maximize;
    startDetached(runWindowSetUp(windowManager, options,
                                 [&windowManager, &window, iconPaths, maximize]() {
                                     return showMainWindow(windowManager, window, iconPaths,
                                                           maximize);
                                 }),
                  "Window set-up");

    const std::optional<std::string> address =
        layout::siteAddressFrom(co_await readConfiguration(configPath));

    const Theme theme = lightThemeFromSeed(QColor::fromRgba(seedColour));

    std::unique_ptr<Screen> home;
    if (address) {
        allowWebEngineAsRoot();
        const WindowTitleSetter setWindowTitle = [&windowManager](const QString& windowTitle) {
            return windowManager.setTitle(windowTitle);
        };
        std::optional<removal::Plan>& pending = s.removal;
        home = makeSitePage(
            s.siteModule, q(*address),
            SiteServices{setWindowTitle, programFolder, systemBrowserLauncher(),
                         [&pending](const removal::Plan& plan) { beginRemoval(pending, plan); }});
    } else {
        loadIconFont(q(programFolder.iconFontFile()));
        home = std::make_unique<VeltoWebViewBuilder>();
    }

    s.shell = std::make_unique<ApplicationShell>(s.window, std::move(home), theme);
    s.shell->run();
}

// The toolkit's part of a run, from its start to its end: the application object and everything
// made with it are gone when this returns, the web engine's last writes included.
int runToolkit(std::string& name, bool siteApp, SingleInstance* instance,
               std::optional<removal::Plan>& removal) {
    // The program reads no command line. Qt and the web engine would take options from it (a style
    // sheet, a debugging port onto the logged-in profile), so they are given the program's own name
    // alone, which on X11 also names the window's class.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {name.data(), nullptr};
    QApplication app(toolkitArgc, toolkitArgv);
    // Qt's default application name keeps the extension; the desktop matches windows to their
    // launcher by this one. Set before any window exists.
    QCoreApplication::setApplicationName(q(name));
    quietenQtReports(&platform::environmentVariable);
    quitOnTerminationSignals(&app);
    if (instance)
        instance->listen();

    QMainWindow window;
    window.resize(1280, 720);
    // A site app comes back at the size the user left it; the builder always has its own.
    const WindowStateMemory* windowState =
        instance ? new WindowStateMemory(
                       window, WindowStateMemory::fileIn(profileplace::storageFolder(q(name))))
                 : nullptr;
    quitOnClose(window);
    QtWindowManager windowManager(window);
    QLibrary siteModule;
    std::unique_ptr<ApplicationShell> shell;
    if (instance) {
        QObject::connect(instance, &SingleInstance::activationRequested, &window,
                         [&window, &windowManager] {
                             // A window not shown yet comes up on its own when set up.
                             if (window.isVisible())
                                 startDetached(windowManager.show(), "Bringing the window forward");
                         });
    }

    bool failed = false;
    [](StartUp s, bool& failed) -> QCoro::Task<> {
        try {
            co_await startUp(s);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Tessarine could not start: %s\n", e.what());
            failed = true;
            QCoreApplication::exit(1);
        }
    }(StartUp{window, windowManager, siteModule, shell, siteApp, removal,
                                windowState && windowState->wasMaximized()},
                                failed);

    const int status = failed ? 1 : app.exec();
    shell.reset();
    return status;
}

} // namespace

int main(int, char**) {
    // A site app's web view shares its GL context with the window, and Qt must be told before it
    // starts. Creating that shared context costs a builder start a good part of its time, so a
    // quick look at the configuration decides; start-up proper reads it again in its place.
    const bool siteApp = startsAsSiteApp();
    // The builder's form measures text in its first frame; the site app draws none at start.
    const std::jthread fontLookup = siteApp ? std::jthread() : platform::startFontLookup();
    std::string name = ownName();
    std::unique_ptr<SingleInstance> instance;
    if (siteApp) {
        int status = 0;
        instance = guardProfile(name, status);
        if (!instance)
            return status;
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    std::optional<removal::Plan> removal;
    const int status = runToolkit(name, siteApp, instance.get(), removal);
    // The web engine writes to the profile until the toolkit has ended: only now can it go, with
    // the profile's lock first.
    if (removal) {
        instance.reset();
        finishRemoval(*removal);
    }
    return status;
}
