#pragma once

#include "site/own_pages/load_failure.h"

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <cstdint>

class OwnPages;

// Brings a page back when its page process has gone (crashed, killed, or ended by the engine for
// taking too much memory) or is stuck, and takes the user back to the page's own address (the
// site's, or the one a pop-up was opened at) from a blank or stopped page. Lives as the page's
// child.
//
// A page whose process has gone is replaced by the program's own page (see OwnPages) saying that
// the page stopped (and, when it held a great deal of memory at the end, that this was why), with
// a way to load the address again; it is never reloaded on its own, so a site that ends its process
// again at once cannot start a loop.
class PageRecovery final : public QObject {
    Q_OBJECT
public:
    // A page process holding at least this much at its last look ended for its memory: the
    // engine ends one near 4 GB, and a page process rarely holds a tenth of that.
    static constexpr std::uint64_t memoryKillBytes = std::uint64_t(1) << 30;
    // How often the page process's memory is looked at (one small read of the system's).
    static constexpr int memoryLookMs = 1000;

    // home is the page's own address; when empty (a pop-up), the first web address it shows.
    // ownPages: the page's own pages, where the stopped page is shown.
    PageRecovery(QWebEnginePage* page, QUrl home, OwnPages* ownPages);

    QUrl home() const;

    // F5 and Ctrl+R reload (see reload()) when the page leaves them alone (see PageKeys), Alt+Home
    // loads the page's own address, while the keyboard is inside area.
    void bindKeys(QWidget* area);

    // Loads the page's own address.
    void loadHome();
    // Reloads the page shown; a blank page, the program's own pages and a page whose process has
    // gone load the page's own address instead, where a reload would show them again.
    void reload();
    // Ends the page's process (a page stuck in its script) and loads the page's own address once
    // it has gone.
    void endAndLoadHome();

    // Whether the page shown now has no process behind it (until the next load).
    bool isStopped() const;

signals:
    // The page's process has gone (PageCrashed or PageOutOfMemory) and the stopped page is being
    // shown.
    void stopped(LoadFailureKind why);

private:
    void onTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void lookAtMemory();

    QWebEnginePage* m_page;
    QUrl m_home;
    OwnPages* m_ownPages;
    QTimer m_memoryLook;
    std::uint64_t m_lastMemory = 0;
    bool m_ending = false;  // the program ends the process itself, to load home after
    bool m_stopped = false; // the process has gone, nothing loaded since
};
