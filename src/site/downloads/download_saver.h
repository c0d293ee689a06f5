#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <map>

class AutomaticDownloadGuard;
class DownloadNotices;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

// Saves the downloads of a profile into the user's Downloads folder under a plain name no other
// file there has (never overwriting), as a browser does without asking; with a guard, only those
// it allows; with notices, the user is told how each one ended.
class DownloadSaver final : public QObject {
    Q_OBJECT
public:
    // Lives as the profile's child.
    explicit DownloadSaver(QWebEngineProfile* profile, AutomaticDownloadGuard* guard = nullptr,
                           DownloadNotices* notices = nullptr);

    // wanted, or "name (n).ext" with the smallest n from 1 that neither exists in folder nor is
    // reserved. An empty name becomes "download".
    static QString uniqueFileName(const QString& folder, const QString& wanted,
                                  const QSet<QString>& reserved);

private:
    void onDownloadRequested(QWebEngineDownloadRequest* download);

    QPointer<AutomaticDownloadGuard> m_guard;
    QPointer<DownloadNotices> m_notices;
    // The downloads under way, by the engine's id: the names they take, not yet on disk under
    // those names.
    std::map<quint32, QString> m_underWay;
};
