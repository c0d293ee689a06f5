#pragma once

#include "core/install_layout.h"
#include "host/site_app.h"
#include "platform/app_removal.h"
#include "toolkit/single_instance.h"
#include "toolkit/theme.h"

#include <QLibrary>
#include <QObject>
#include <QString>

#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The site apps one process holds: one when it runs alone, any number when it is the engine host.
// They share the process's web engine and its site page module (loaded once, from the process's
// own program folder: one build has one module); each has its own window, profile
// and identity. An app ends when its window closes, the others stay; the last one's end ends the
// program's loop.
class SiteApps final : public QObject {
    Q_OBJECT
public:
    explicit SiteApps(Theme theme);
    // The apps still open go here, each page before its profile.
    ~SiteApps() override;

    // Opens the app of `folder` showing `address`; `instance` holds its profile's lock. An app
    // that cannot start says why on stderr and is gone again; the program ends with status 1 when
    // it was the only one. `startupId`: the launch of another process this app's window answers.
    // `started` is told once: true when the app's window is up, false when its start failed.
    void open(layout::ProgramFolder folder, QString address,
              std::unique_ptr<SingleInstance> instance, const QByteArray& startupId = {},
              std::function<void(bool started)> started = {});

    // The open app of that name (the executable's base name, which names its profile), if any.
    SiteApp* find(const QString& name) const;

    // Whether the app of that name was removed and its folder only waits for the process's end:
    // it is not opened again meanwhile.
    bool isRemoved(const QString& name) const;

    // The removal of the app that ended last, which can only be finished once the toolkit and its
    // engine have ended (finishRemoval).
    std::optional<removal::Plan> takeLastRemoval();

signals:
    // The last app is gone: the program is to end.
    void allEnded();

private:
    MakeSitePage sitePageMaker();
    void remove(SiteApp& app, const removal::Plan& plan);
    void letGo(SiteApp* app);
    // Names the process after what it holds: one app, or several.
    void nameProcess();

    Theme m_theme;
    QLibrary m_siteModule;
    MakeSitePage m_makeSitePage = nullptr;
    std::vector<std::unique_ptr<SiteApp>> m_apps;
    std::map<const SiteApp*, removal::Plan> m_removals;
    std::optional<removal::Plan> m_lastRemoval;
    // What goes when the process ends: the folder of a removed app that holds this process's own
    // program (its executable, the modules it loaded, the dictionaries the engine reads).
    std::vector<removal::Plan> m_removalsAtEnd;
    std::string m_processName; // empty while the process keeps the name it started with
};

// Removes what is left of an ended app (its profile, which its engine held, and its folder),
// reporting what could not go on stderr. Windows cannot remove the running executable: it and its
// folder are left for the step after the program's end (see removal::removeEverything).
void finishRemoval(const removal::Plan& plan);
