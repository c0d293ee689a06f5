#include "site/recovery/page_recovery.h"

#include "platform/other_process.h"
#include "site/own_pages/own_pages.h"
#include "site/page/page_keys.h"
#include "site/web_address.h"

#include <QShortcut>
#include <QWidget>

#include <cstdio>
#include <exception>

namespace {

// The exception code the engine ends a process with on Windows when it runs out of memory.
constexpr unsigned int windowsOutOfMemoryCode = 0xE0000008u;

bool isBlank(const QUrl& url) {
    return url.isEmpty() || url.scheme() == QLatin1String("about");
}

} // namespace

PageRecovery::PageRecovery(QWebEnginePage* page, QUrl home, OwnPages* ownPages)
    : QObject(page)
    , m_page(page)
    , m_home(std::move(home))
    , m_ownPages(ownPages) {
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &PageRecovery::onTerminated);
    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_stopped = false; });
    if (m_home.isEmpty())
        connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
            if (m_home.isEmpty() && webaddress::isWeb(url))
                m_home = url;
        });
    connect(&m_memoryLook, &QTimer::timeout, this, &PageRecovery::lookAtMemory);
    m_memoryLook.start(memoryLookMs);
}

QUrl PageRecovery::home() const {
    return m_home;
}

void PageRecovery::bindKeys(QWidget* area) {
    // A page may reload itself its own way (an editor that saves first): it gets F5 and Ctrl+R
    // first. Alt+Home is the way out of a page and stays the program's.
    PageKeys::of(area)->bind({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}, this,
                             [this] { reload(); });
    auto* home = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Home), area);
    home->setContext(Qt::WidgetWithChildrenShortcut);
    connect(home, &QShortcut::activated, this, &PageRecovery::loadHome);
}

bool PageRecovery::isStopped() const {
    return m_stopped;
}

void PageRecovery::loadHome() {
    if (m_home.isValid() && !m_home.isEmpty())
        m_page->load(m_home);
}

void PageRecovery::reload() {
    const QUrl shown = m_page->url();
    if (m_stopped || isBlank(shown) || m_ownPages->isOwn(shown))
        loadHome();
    else
        m_page->triggerAction(QWebEnginePage::Reload);
}

void PageRecovery::endAndLoadHome() {
    const qint64 process = m_page->renderProcessPid();
    if (process > 0 && platform::endProcess(process)) {
        m_ending = true; // home is loaded once the engine reports the process gone
        return;
    }
    loadHome();
}

void PageRecovery::lookAtMemory() {
    const qint64 process = m_page->renderProcessPid();
    if (process <= 0)
        return;
    // A process that is ending already holds nothing: its last look is the one before.
    if (const std::optional<std::uint64_t> memory = platform::residentMemory(process);
        memory && *memory > 0)
        m_lastMemory = *memory;
}

void PageRecovery::onTerminated(QWebEnginePage::RenderProcessTerminationStatus status,
                                int exitCode) {
    // A process the engine no longer needs ends normally; the page lives on in another one.
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    const std::uint64_t memory = m_lastMemory;
    m_lastMemory = 0;
    m_stopped = true;
    // The engine is still taking the old process down: the next load goes after that.
    if (m_ending) {
        m_ending = false;
        QTimer::singleShot(0, this, &PageRecovery::loadHome);
        return;
    }
    const LoadFailureKind why =
        memory >= memoryKillBytes || static_cast<unsigned int>(exitCode) == windowsOutOfMemoryCode
            ? LoadFailureKind::PageOutOfMemory
            : LoadFailureKind::PageCrashed;
    std::fprintf(stderr, "The page's process ended (status %d, code %d) holding %llu MiB%s.\n",
                 int(status), exitCode, static_cast<unsigned long long>(memory >> 20),
                 why == LoadFailureKind::PageOutOfMemory ? ", too much" : "");
    emit stopped(why);
    QTimer::singleShot(0, this, [this, why, exitCode] {
        try {
            m_ownPages->show(OwnPages::offlineAsset, m_home, LoadFailureReason{why, exitCode});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "The page that says the page stopped cannot be shown: %s\n",
                         e.what());
        }
    });
}
