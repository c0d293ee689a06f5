#pragma once

#include "core/install_layout.h"
#include "platform/app_removal.h"
#include "site/site_module.h"
#include "toolkit/application_shell.h"
#include "toolkit/qt_window_manager.h"
#include "toolkit/single_instance.h"
#include "toolkit/theme.h"
#include "toolkit/window_state_memory.h"

#include <QCoroTask>
#include <QMainWindow>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One site app, as one process of its own holds it, or as the engine host holds it beside others:
// its window with its own name, title, icon and window class, its site page (made by the site page
// module), its profile's lock and come-forward socket, its remembered size. It ends when its
// window closes; the pages go before the profile, the lock last.
class SiteApp final : public QObject {
    Q_OBJECT
public:
    // `instance` holds the app's profile lock (claimed) and is told to listen here.
    // `sitePageMaker` gives the site page module's entry (or throws when it cannot). `removeApp`
    // is offered in the page's menu: it ends this app and removes it. `startupId` names the launch
    // of another process this window answers (none for the process's own).
    SiteApp(layout::ProgramFolder folder, QString address, std::unique_ptr<SingleInstance> instance,
            std::function<MakeSitePage()> sitePageMaker, Theme theme,
            std::function<void(SiteApp&, const removal::Plan&)> removeApp,
            const QByteArray& startupId = {});
    ~SiteApp() override;

    // The window title and the app's name to the desktop: the executable's base name.
    QString name() const;
    const layout::ProgramFolder& folder() const;

    // Sets the window up, shows it and makes the site page. Fails when the page cannot be made.
    QCoro::Task<> start();

    // Brings the window forward (a second start of the app, or of its launcher).
    void raise();

    // Runs `shown` once the window is up (at once when it is); never when the app ends first.
    void whenShown(std::function<void()> shown);

    // Closes the window without asking the page (the app is being removed, or the program ends).
    void end();

    // Whether the app may be torn down now: no dialog loop of its pages lies on the stack.
    bool canGo() const;

signals:
    // The window has closed: the app is over and its owner deletes it once it canGo().
    void ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onClosed();

    layout::ProgramFolder m_folder;
    QString m_name;
    QString m_address;
    std::function<MakeSitePage()> m_sitePageMaker;
    Theme m_theme;
    std::function<void(SiteApp&, const removal::Plan&)> m_removeApp;
    std::unique_ptr<SingleInstance> m_instance;
    QMainWindow m_window;
    std::unique_ptr<WindowStateMemory> m_windowState;
    QtWindowManager m_windowManager;
    std::unique_ptr<ApplicationShell> m_shell;
    std::vector<std::function<void()>> m_whenShown;
};
