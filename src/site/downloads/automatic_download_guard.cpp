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
    const bool soonAfterAnother = m_lastDownload.isValid() && m_lastDownload.elapsed() < burstMs;
    m_lastDownload.start();
    if (m_userActed || download->isSavePageDownload()) {
        m_userActed = false;
        return true;
    }
    const QString site = siteOf(download);
    if (const auto known = m_answers.find(site); known != m_answers.end())
        return known->second;
    if (!soonAfterAnother)
        return true;
    if (!m_question) {
        QWidget* view = download->page() ? QWebEngineView::forPage(download->page()) : nullptr;
        return ask(site, view ? view : m_owner.data());
    }
    // The question is open already (this comes from inside its dialog). The engine cannot wait
    // for the answer, so the download is started again once the user has allowed it.
    m_heldBack.push_back({download->page(), download->url(), download->downloadFileName(), site});
    return false;
}

bool AutomaticDownloadGuard::ask(const QString& site, QWidget* pageWidget) {
    const AllowQuestion question = allowquestion::make(pageWidget ? pageWidget->window() : nullptr,
                                                       QStringLiteral("تنزيلات تلقائية"),
                                                       AutomaticDownloadGuard::question(site));
    QPointer<QMessageBox> box = question.box;
    m_question = box;
    // Recorded as the dialog finishes, before the downloads waiting with it look for the answer.
    connect(box, &QDialog::finished, this, [this, box, allow = question.allow, site] {
        m_answers[site] = box && box->clickedButton() == allow;
    });
    pagedialog::run(box, pageWidget);
    delete box;
    const bool allowed = m_answers[site];
    std::vector<HeldBack> held;
    held.swap(m_heldBack);
    for (const HeldBack& h : held)
        if (h.page && m_answers[h.site])
            QMetaObject::invokeMethod(
                h.page, [page = h.page, url = h.url, name = h.name] { page->download(url, name); },
                Qt::QueuedConnection);
    return allowed;
}
