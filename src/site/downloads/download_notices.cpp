/*
 * Turns the end of each followed download into a desktop notice. follow() watches the download's
 * state; onEnded() sets the outcome as the title and the file name as the body. A completed
 * download also gets an action, and its notice id is mapped to its folder. A click on that notice
 * opens the folder through the launcher, and a closed notice drops its entry from the map.
 */
#include "site/downloads/download_notices.h"

#include "site/notifications/desktop_notifier.h"
#include "toolkit/async.h"

#include <QUrl>
#include <QWebEngineDownloadRequest>

DownloadNotices::DownloadNotices(DesktopNotifier* notifier, BrowserLauncher openFolder,
                                 QObject* parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_openFolder(std::move(openFolder)) {
    connect(notifier, &DesktopNotifier::activated, this, &DownloadNotices::onActivated);
    connect(notifier, &DesktopNotifier::closed, this, [this](quint32 id) { m_folders.erase(id); });
}

QString DownloadNotices::finishedTitle() {
    return QStringLiteral("✅ اكتمل التنزيل");
}

QString DownloadNotices::failedTitle(int interruptReason) {
    using R = QWebEngineDownloadRequest;
    // Interrupt reasons are grouped by where the failure lay: the local file, the network or the
    // server. Any other code, including ones not listed, gets the bare title.
    switch (interruptReason) {
    case R::FileNoSpace:
        return QStringLiteral("❌ تعذّر التنزيل: لا توجد مساحة كافية");
    case R::FileAccessDenied:
    case R::FileFailed:
    case R::FileNameTooLong:
    case R::FileTooLarge:
    case R::FileTransientError:
        return QStringLiteral("❌ تعذّر التنزيل: لم يُحفظ الملف");
    case R::NetworkFailed:
    case R::NetworkTimeout:
    case R::NetworkDisconnected:
    case R::NetworkServerDown:
    case R::NetworkInvalidRequest:
        return QStringLiteral("❌ تعذّر التنزيل: انقطع الاتصال");
    case R::ServerFailed:
    case R::ServerBadContent:
    case R::ServerUnauthorized:
    case R::ServerCertProblem:
    case R::ServerForbidden:
    case R::ServerUnreachable:
        return QStringLiteral("❌ تعذّر التنزيل: رفض الموقع إرسال الملف");
    default:
        return QStringLiteral("❌ تعذّر التنزيل");
    }
}

void DownloadNotices::follow(QWebEngineDownloadRequest* download) {
    // A download cut short is not "finished" to the engine (it could be resumed), so its state
    // is followed, not its end. A cancelled one was the user's or the program's own choice.
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, download](QWebEngineDownloadRequest::DownloadState state) {
                if (state == QWebEngineDownloadRequest::DownloadCompleted ||
                    state == QWebEngineDownloadRequest::DownloadInterrupted)
                    onEnded(download);
            });
}

void DownloadNotices::onEnded(QWebEngineDownloadRequest* download) {
    // The notifier is held by QPointer: once it is destroyed, endings go unreported.
    if (!m_notifier)
        return;
    const bool completed = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
    DesktopNotice notice;
    notice.title = completed ? finishedTitle() : failedTitle(download->interruptReason());
    notice.body = download->downloadFileName();
    if (completed)
        notice.actionLabel = QStringLiteral("فتح المجلد");
    // The folder is read now and captured by value, so the callback never touches the download.
    const QString folder = download->downloadDirectory();
    m_notifier->show(notice, this, [this, completed, folder](std::optional<quint32> id) {
        // No id means the notice was not shown. A failed download's notice has no action, so only
        // a completed one is mapped.
        if (id && completed)
            m_folders[*id] = folder;
    });
}

void DownloadNotices::onActivated(quint32 id) {
    const auto it = m_folders.find(id);
    if (it == m_folders.end())
        return;
    // The folder goes to the launcher as a file: URL string, and what the launcher returns is
    // started detached.
    startDetached(m_openFolder(QUrl::fromLocalFile(it->second).toString()),
                  "Opening the downloads folder");
}
