#include "host/site_apps.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "platform/executable_path.h"
#include "platform/freed_memory.h"
#include "platform/process_name.h"
#include "platform/startup_trace.h"
#include "toolkit/async.h"
#include "toolkit/module_entry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmapCache>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// How often an ended app whose page still has a dialog's loop on the stack is looked at again.
constexpr int lookAgainMs = 50;

// The engine's helper processes may write a last file of a profile just after it has gone.
constexpr std::chrono::milliseconds lastWritesMs{300};

void reportLeft(const std::vector<std::string>& left) {
    for (const std::string& path : left)
        std::fprintf(stderr, "Could not remove %s\n", path.c_str());
}

// What a removal leaves for the step after the program's end: on Windows the running executable.
std::string keptExecutable() {
#ifdef _WIN32
    return platform::executablePath();
#else
    return {};
#endif
}

// Whether the app's folder is the one this process runs its program from: the executable, the site
// page and print modules it loaded, and the dictionaries its engine reads for every app it opens.
bool holdsThisProgram(const SiteApp& app) {
    try {
        const layout::ProgramFolder own(platform::executablePath());
        std::error_code error;
        return std::filesystem::equivalent(toFsPath(app.folder().path()), toFsPath(own.path()),
                                           error) &&
               !error;
    } catch (const std::exception&) {
        return true; // with no own folder to compare, none is taken from under the process
    }
}

} // namespace

void finishRemoval(const removal::Plan& plan) {
    (void)removal::removeEverything(plan, keptExecutable());
    // A second pass takes what the engine's helper processes wrote as they went.
    std::this_thread::sleep_for(lastWritesMs);
    reportLeft(removal::removeEverything(plan, keptExecutable()));
}

SiteApps::SiteApps(Theme theme)
    : m_theme(std::move(theme)) {}

SiteApps::~SiteApps() {
    m_apps.clear();
    for (const removal::Plan& plan : m_removalsAtEnd)
        reportLeft(removal::removeEverything(plan, keptExecutable()));
}

void SiteApps::open(layout::ProgramFolder folder, QString address,
                    std::unique_ptr<SingleInstance> instance, const QByteArray& startupId,
                    std::function<void(bool started)> started) {
    auto app = std::make_unique<SiteApp>(
        std::move(folder), std::move(address), std::move(instance),
        [this] { return sitePageMaker(); }, m_theme,
        [this](SiteApp& which, const removal::Plan& plan) { remove(which, plan); }, startupId);
    SiteApp* opened = app.get();
    m_apps.push_back(std::move(app));
    connect(opened, &SiteApp::ended, this, [this, opened] {
        // Never from inside the app's own close: its window is still handling it.
        QTimer::singleShot(0, this, [this, opened] { letGo(opened); });
    });
    [](SiteApps* apps, SiteApp* app, std::function<void(bool)> started) -> QCoro::Task<> {
        QPointer<SiteApp> alive = app;
        try {
            co_await app->start();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s could not start: %s\n",
                         alive ? qPrintable(app->name()) : "A site app", e.what());
            if (started)
                started(false);
            if (apps->m_apps.size() == 1 && alive) {
                QCoreApplication::exit(1);
                co_return;
            }
            if (alive)
                app->end();
            co_return;
        }
        if (!started)
            co_return;
        if (!alive)
            started(false);
        else
            app->whenShown([started] { started(true); });
    }(this, opened, std::move(started));
    nameProcess();
}

MakeSitePage SiteApps::sitePageMaker() {
    if (!m_makeSitePage) {
        const layout::ProgramFolder own(platform::executablePath());
        m_makeSitePage = resolveEntry<MakeSitePage>(
            m_siteModule, QString::fromStdString(own.siteModuleFile(TESSARINE_SITE_MODULE_FILE)),
            siteModuleEntry);
        if (!m_makeSitePage)
            throw Error("The site page could not be loaded: " +
                        m_siteModule.errorString().toStdString());
        platform::startuptrace::mark("site page module loaded");
    }
    return m_makeSitePage;
}

SiteApp* SiteApps::find(const QString& name) const {
    const auto found = std::find_if(m_apps.begin(), m_apps.end(),
                                    [&name](const auto& app) { return app->name() == name; });
    return found == m_apps.end() ? nullptr : found->get();
}

bool SiteApps::isRemoved(const QString& name) const {
    return std::any_of(
        m_removalsAtEnd.begin(), m_removalsAtEnd.end(),
        [&name](const removal::Plan& plan) { return QString::fromStdString(plan.name) == name; });
}

std::optional<removal::Plan> SiteApps::takeLastRemoval() {
    return std::exchange(m_lastRemoval, std::nullopt);
}

void SiteApps::remove(SiteApp& app, const removal::Plan& plan) {
    // The launchers and icon go at once, so that nothing starts the app again while it ends; the
    // rest once its page and profile are gone.
    reportLeft(removal::removeLaunchers(plan));
    m_removals[&app] = plan;
    app.end();
}

void SiteApps::letGo(SiteApp* app) {
    const auto found = std::find_if(m_apps.begin(), m_apps.end(),
                                    [app](const auto& held) { return held.get() == app; });
    if (found == m_apps.end())
        return;
    if (!app->canGo()) {
        QTimer::singleShot(lookAgainMs, this, [this, app] { letGo(app); });
        return;
    }
    std::optional<removal::Plan> plan;
    if (const auto removing = m_removals.find(app); removing != m_removals.end()) {
        plan = removing->second;
        m_removals.erase(removing);
    }
    const bool ownProgram = plan && holdsThisProgram(*app);
    m_apps.erase(found);
    if (m_apps.empty()) {
        m_lastRemoval = std::move(plan);
        emit allEnded();
        return;
    }
    nameProcess();
    QTimer::singleShot(lastWritesMs, this, [] {
        // Qt's process-wide pixmap cache keeps every size of each window's icon (the X11 window
        // asks for each size it has) under a key that dies with the icon, up to 10 MiB: the icon
        // of an app that has gone is never looked up again, so it goes with the app.
        QPixmapCache::clear();
        // What the app's window, pages and profile held goes back to the system once they are
        // gone.
        platform::giveBackFreedMemory();
    });
    if (plan) {
        if (ownProgram) {
            // The other apps, and those opened later, still use what the process loaded from
            // this folder: it goes when the process ends, the profile now.
            removal::Plan folder;
            folder.name = plan->name;
            folder.installFolder = std::exchange(plan->installFolder, {});
            m_removalsAtEnd.push_back(std::move(folder));
        }
        // The engine goes on for the other apps; the profile's files are closed with its pages.
        (void)removal::removeEverything(*plan, keptExecutable());
        QTimer::singleShot(lastWritesMs, this, [plan = *plan] {
            reportLeft(removal::removeEverything(plan, keptExecutable()));
        });
    }
}

void SiteApps::nameProcess() {
    // A process of one app keeps that app's name, as when it ran alone; one that holds several is
    // none of them, so that ending it in a system monitor is not taken for ending one app.
    std::string name;
    if (m_apps.size() > 1)
        name = std::string(layout::productName);
    else if (m_apps.size() == 1 && !m_processName.empty())
        name = QFileInfo(QString::fromStdString(m_apps.front()->folder().executable()))
                   .fileName()
                   .toStdString();
    if (name.empty() || name == m_processName)
        return;
    platform::nameThisProcess(name);
    m_processName = name;
}
