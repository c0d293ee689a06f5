#include "site/downloads/download_saver.h"

#include "site/downloads/automatic_download_guard.h"
#include "site/downloads/download_file_name.h"
#include "site/downloads/download_notices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

DownloadSaver::DownloadSaver(QWebEngineProfile* profile, AutomaticDownloadGuard* guard,
                             DownloadNotices* notices)
    : QObject(profile)
    , m_guard(guard)
    , m_notices(notices) {
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            &DownloadSaver::onDownloadRequested);
}

QString DownloadSaver::uniqueFileName(const QString& folder, const QString& wanted,
                                      const QSet<QString>& reserved) {
    QString name = QFileInfo(wanted).fileName(); // never a path into another folder
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("download");
    const QDir dir(folder);
    auto taken = [&](const QString& candidate) {
        // A link that points nowhere is taken too: nothing is written through it.
        return reserved.contains(candidate) || dir.exists(candidate) ||
               QFileInfo(dir.filePath(candidate)).isSymLink();
    };
    if (!taken(name))
        return name;

    // The number goes before the extension ("report (1).pdf"); a double extension of an archive
    // stays whole ("data (1).tar.gz"), a leading dot is part of the name (".profile (1)").
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const qsizetype tar = name.lastIndexOf(QLatin1String(".tar."), -1, Qt::CaseInsensitive);
        if (tar > 0 && tar == name.lastIndexOf(QLatin1Char('.'), dot - 1))
            dot = tar;
    } else {
        dot = name.size();
    }
    const QString stem = name.left(dot);
    const QString extension = name.mid(dot);
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        if (!taken(candidate))
            return candidate;
    }
}

void DownloadSaver::onDownloadRequested(QWebEngineDownloadRequest* download) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Downloads");
    // The engine asks again, under the same id, each time it resumes a download cut short: that
    // is the same download, under the name it has already.
    if (const auto underWay = m_underWay.find(download->id()); underWay != m_underWay.end()) {
        download->setDownloadDirectory(folder);
        download->setDownloadFileName(underWay->second);
        download->accept();
        if (m_notices)
            m_notices->follow(download);
        return;
    }
    if (m_guard && !m_guard->allows(download)) {
        download->cancel();
        return;
    }
    QDir().mkpath(folder);
    QSet<QString> taken;
    for (const auto& underWay : m_underWay)
        taken.insert(underWay.second);
    const QString name =
        uniqueFileName(folder, downloadname::plain(download->downloadFileName()), taken);
    const quint32 id = download->id();
    m_underWay[id] = name;
    download->setDownloadDirectory(folder);
    download->setDownloadFileName(name);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, id](QWebEngineDownloadRequest::DownloadState state) {
                if (state == QWebEngineDownloadRequest::DownloadCompleted ||
                    state == QWebEngineDownloadRequest::DownloadCancelled ||
                    state == QWebEngineDownloadRequest::DownloadInterrupted) {
                    m_underWay.erase(id);
                }
            });
    download->accept();
    if (m_notices)
        m_notices->follow(download);
}
