#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

// Saves every download of a profile into the user's Downloads folder under a name no other file
// there has (never overwriting), as a browser does without asking.
class DownloadSaver final : public QObject {
    Q_OBJECT
public:
    // Lives as the profile's child.
    explicit DownloadSaver(QWebEngineProfile* profile);

    // wanted, or "name (n).ext" with the smallest n from 1 that neither exists in folder nor is
    // reserved. An empty name becomes "download".
    static QString uniqueFileName(const QString& folder, const QString& wanted,
                                  const QSet<QString>& reserved);

private:
    void onDownloadRequested(QWebEngineDownloadRequest* download);

    QSet<QString> m_inProgress; // names taken by downloads not yet on disk under their name
};
