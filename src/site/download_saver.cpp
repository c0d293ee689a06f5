/*
 * Hooks a profile's downloadRequested signal and accepts every download itself. Each goes into the
 * platform's download folder, or Downloads under home when Qt reports none, under a name from
 * uniqueFileName. Names given to downloads still running are kept in m_inProgress, so two
 * downloads started together cannot take the same free name before either exists on disk.
 */
#include "site/download_saver.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

DownloadSaver::DownloadSaver(QWebEngineProfile* profile)
    : QObject(profile) {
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
        return reserved.contains(candidate) || dir.exists(candidate);
    };
    if (!taken(name))
        return name;

    // The number goes before the extension ("report (1).pdf"); a double extension of an archive
    // stays whole ("data (1).tar.gz"), a leading dot is part of the name (".profile (1)").
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 skips a leading dot: ".profile" gets ".profile (1)". With no dot at all the number
    // goes last, giving "README (1)". For "data.tar.gz" the last dot is at 8 and ".tar." at 4,
    // which is also the dot before 8, so the extension becomes ".tar.gz".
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
    QDir().mkpath(folder);
    const QString name = uniqueFileName(folder, download->downloadFileName(), m_inProgress);
    m_inProgress.insert(name);
    download->setDownloadDirectory(folder);
    download->setDownloadFileName(name);
    // The reservation ends once the engine reports the download finished.
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, name, download] {
        if (download->isFinished())
            m_inProgress.remove(name);
    });
    download->accept();
}
