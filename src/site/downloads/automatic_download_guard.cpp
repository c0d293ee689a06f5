/*
 * Decides, for each download, whether a page may start it without asking. An event filter over the
 * watched widgets sets m_userActed on a press, key or touch. allows() lets one download through
 * per such action, and otherwise passes a first download or one after a quiet gap of burstMs. A
 * quick follow-up from a site with no stored answer is refused, kept in m_heldBack and turned into
 * a question. answered() stores the site's answer in m_answers and restarts that site's held
 * downloads if allowed.
 */
#include "site/downloads/automatic_download_guard.h"

#include "site/dialogs/allow_question.h"
#include "site/dialogs/page_dialog.h"
#include "site/web_address.h"
#include "toolkit/widget_tree_filter.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Downloads a page starts by itself closer together than this need the user's leave.
constexpr qint64 burstMs = 10000;

QString siteOf(QWebEngineDownloadRequest* download) {
    const QUrl from = download->page() ? download->page()->url() : download->url();
    return webaddress::siteOf(from).toDisplayString();
}

} // namespace

AutomaticDownloadGuard::AutomaticDownloadGuard(QWidget* owner)
    : QObject(owner)
    , m_owner(owner) {}

void AutomaticDownloadGuard::watch(QWidget* area) {
    widgettree::filter(area, this);
}

QString AutomaticDownloadGuard::question(const QString& site) {
    // The site is shown left to right inside the Arabic sentence (U+2066 … U+2069).
    return QStringLiteral("يحاول الموقع \u2066%1\u2069 تنزيل عدة ملفات تلقائياً. هل تسمح له بذلك؟")
        .arg(site);
}

bool AutomaticDownloadGuard::eventFilter(QObject* watched, QEvent* event) {
    widgettree::follow(event, this);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        m_userActed = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool AutomaticDownloadGuard::allows(QWebEngineDownloadRequest* download) {
    // Measured before the timer restarts, so each download counts against the one before it,
    // passed or refused. With downloads at 0 s and 4 s, the second is a burst, since 4000 < 10000.
    const bool soonAfterAnother = m_lastDownload.isValid() && m_lastDownload.elapsed() < burstMs;
    m_lastDownload.start();
    if (m_userActed || download->isSavePageDownload()) {
        // One action lets through only the next download; the flag is used up here.
        m_userActed = false;
        return true;
    }
    const QString site = siteOf(download);
    // A stored answer wins over timing, so a site refused once stays refused even after a quiet
    // gap.
    if (const auto known = m_answers.find(site); known != m_answers.end())
        return known->second;
    if (!soonAfterAnother)
        return true;
    // The engine wants the answer before the download's signal returns, and a person's answer
    // cannot be waited for there: the download is held back and started again once allowed.
    m_heldBack.push_back({download->page(), download->url(), download->downloadFileName(), site});
    // Only one question is up at a time; downloads held meanwhile wait for answered().
    if (!m_question) {
        QWidget* view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
        ask(site, view ? view : m_owner.data());
    }
    return false;
}

void AutomaticDownloadGuard::ask(const QString& site, QWidget* pageWidget) {
    const AllowQuestion question = allowquestion::make(pageWidget ? pageWidget->window() : nullptr,
                                                       QStringLiteral("تنزيلات تلقائية"),
                                                       AutomaticDownloadGuard::question(site));
    QMessageBox* box = question.box;
    m_question = box;
    QPointer<QAbstractButton> allow = question.allow;
    pagedialog::show(box, pageWidget,
                     [self = QPointer<AutomaticDownloadGuard>(this),
                      box = QPointer<QMessageBox>(box), allow, site](bool) {
                         // Allowed only when the allow button was the one clicked; closing or
                         // deleting the box counts as a refusal.
                         if (self)
                             self->answered(site, box && allow && box->clickedButton() == allow);
                     });
}

void AutomaticDownloadGuard::answered(const QString& site, bool allowed) {
    m_question = nullptr;
    m_answers[site] = allowed;
    // Swapped out so the loop can put other sites' downloads back into m_heldBack.
    std::vector<HeldBack> held;
    held.swap(m_heldBack);
    for (const HeldBack& h : held) {
        const auto answered = m_answers.find(h.site);
        if (answered == m_answers.end()) {
            m_heldBack.push_back(h); // another site's, still to be asked
            continue;
        }
        // Queued rather than run inside the answer's callback; when it comes back, allows() finds
        // the site's stored yes. Refused downloads are dropped.
        if (h.page && answered->second)
            QMetaObject::invokeMethod(
                h.page, [page = h.page, url = h.url, name = h.name] { page->download(url, name); },
                Qt::QueuedConnection);
    }
    // A site held back meanwhile whose question has not been put yet.
    if (!m_heldBack.empty()) {
        const HeldBack next = m_heldBack.front();
        QWidget* view = next.page ? QWebEngineView::forPage(next.page) : nullptr;
        QMetaObject::invokeMethod(
            this,
            [this, site = next.site, view = QPointer<QWidget>(view)] {
                // Another question may have opened before this queued call runs.
                if (!m_question)
                    ask(site, view ? view.data() : m_owner.data());
            },
            Qt::QueuedConnection);
    }
}
