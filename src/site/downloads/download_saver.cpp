#include "site/downloads/download_saver.h"

#include "site/downloads/automatic_download_guard.h"
#include "site/downloads/download_file_name.h"
#include "site/downloads/download_notices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <cstdio>

DownloadSaver::DownloadSaver(QWebEngineProfile* profile, AutomaticDownloadGuard* guard,
                             DownloadNotices* notices)
    : QObject(profile)
    , m_guard(guard)
    , m_notices(notices) {
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            &DownloadSaver::onDownloadRequested);
}

namespace {

// "name (n).ext": the number goes before the extension ("report (1).pdf"); a double extension of
// an archive stays whole ("data (1).tar.gz"), a leading dot is part of the name (".profile (1)").
QString numbered(const QString& name, int n) {
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const qsizetype tar = name.lastIndexOf(QLatin1String(".tar."), -1, Qt::CaseInsensitive);
        if (tar > 0 && tar == name.lastIndexOf(QLatin1Char('.'), dot - 1))
            dot = tar;
    } else {
        dot = name.size();
    }
    return QStringLiteral("%1 (%2)%3").arg(name.left(dot)).arg(n).arg(name.mid(dot));
}

// Takes away the empty file that held a download's name, unless something else is there now.
void release(const QString& path) {
    const QFileInfo placeholder(path);
    if (placeholder.isFile() && !placeholder.isSymLink() && placeholder.size() == 0)
        QFile::remove(path);
}

} // namespace

std::optional<QString> DownloadSaver::reserveFileName(const QString& folder,
                                                      const QString& wanted) {
    QString name = QFileInfo(wanted).fileName(); // never a path into another folder
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("download");
    const QDir dir(folder);
    // A generous bound: a folder holding that many files of one name is not worth more tries.
    constexpr int mostTries = 10000;
    for (int n = 0; n < mostTries; ++n) {
        const QString candidate = n == 0 ? name : numbered(name, n);
        const QString path = dir.filePath(candidate);
        // Made only when nothing of that name is there: O_CREAT | O_EXCL, which follows no link.
        QFile placeholder(path);
        if (placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        const QFileInfo there(path);
        if (!there.exists() && !there.isSymLink())
            return std::nullopt; // not taken: the folder refuses new files
    }
    return std::nullopt;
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
        followToItsEnd(download, QDir(folder).filePath(underWay->second));
        download->accept();
        if (m_notices)
            m_notices->follow(download);
        return;
    }
    if (m_guard && !m_guard->allows(download)) {
        download->cancel();
        return;
    }
    const QString wanted = downloadname::fitted(downloadname::plain(download->downloadFileName()));
    // The engine would cancel a download into a folder that is not one (a file of that name) or
    // cannot be made, without a word.
    const std::optional<QString> name = QDir().mkpath(folder) && QFileInfo(folder).isDir()
                                            ? reserveFileName(folder, wanted)
                                            : std::nullopt;
    if (!name) {
        std::fprintf(stderr, "Download not saved: %s is not a folder that can be written.\n",
                     qPrintable(QDir::toNativeSeparators(folder)));
        download->cancel();
        if (m_notices)
            m_notices->notSaved(wanted.isEmpty() ? QStringLiteral("download") : wanted);
        return;
    }
    m_underWay[download->id()] = *name;
    download->setDownloadDirectory(folder);
    download->setDownloadFileName(*name);
    followToItsEnd(download, QDir(folder).filePath(*name));
    download->accept();
    if (m_notices)
        m_notices->follow(download);
}

void DownloadSaver::followToItsEnd(QWebEngineDownloadRequest* download, const QString& path) {
    // A download the engine resumes comes back as a new request of the same id: the name is
    // given up when the last of them ends without the file.
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, id = download->id(), path](QWebEngineDownloadRequest::DownloadState state) {
                if (state == QWebEngineDownloadRequest::DownloadCompleted) {
                    m_underWay.erase(id);
                } else if (state == QWebEngineDownloadRequest::DownloadCancelled ||
                           state == QWebEngineDownloadRequest::DownloadInterrupted) {
                    if (m_underWay.erase(id) > 0)
                        release(path);
                }
            });
}
