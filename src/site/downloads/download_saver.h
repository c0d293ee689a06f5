#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <optional>

class AutomaticDownloadGuard;
class DownloadNotices;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

// Saves the downloads of a profile into the user's Downloads folder under a plain name no other
// file there has (never overwriting), as a browser does without asking; with a guard, only those
// it allows; with notices, the user is told how each one ended. A download's name is taken on
// disk before the engine writes a byte, by an empty file made there that no other process can
// make too: downloads of one name at the same moment, from this app or any other, each get a
// name of their own. The engine writes beside it ("<name>.download") and puts the finished file
// in its place; a download that is cancelled or fails takes its empty file away.
class DownloadSaver final : public QObject {
    Q_OBJECT
public:
    // Lives as the profile's child.
    explicit DownloadSaver(QWebEngineProfile* profile, AutomaticDownloadGuard* guard = nullptr,
                           DownloadNotices* notices = nullptr);

    // Takes wanted, or else "name (n).ext" with the smallest n from 1, in folder by making an
    // empty file of that name there, which fails when anything (a file, a folder, a link, even
    // one that leads nowhere) has that name already; the name taken. Nothing when no file can
    // be made there for another reason (a folder that cannot be written). Only the last part of
    // wanted counts; an empty name becomes "download".
    static std::optional<QString> reserveFileName(const QString& folder, const QString& wanted);

private:
    void onDownloadRequested(QWebEngineDownloadRequest* download);
    // Gives up the name taken at path when the download ends without its file.
    void followToItsEnd(QWebEngineDownloadRequest* download, const QString& path);

    QPointer<AutomaticDownloadGuard> m_guard;
    QPointer<DownloadNotices> m_notices;
    // The downloads under way, by the engine's id: the names they took.
    std::map<quint32, QString> m_underWay;
};
