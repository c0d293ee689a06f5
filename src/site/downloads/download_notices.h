#pragma once

#include "toolkit/browser_launcher.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>

class DesktopNotifier;
class QWebEngineDownloadRequest;

// Tells the user on the desktop how each download ended, naming the file; a click on the notice of
// a finished download opens the folder it is in.
class DownloadNotices final : public QObject {
    Q_OBJECT
public:
    DownloadNotices(DesktopNotifier* notifier, BrowserLauncher openFolder, QObject* parent);

    // Follows an accepted download to its end.
    void follow(QWebEngineDownloadRequest* download);

    // The titles of the notices for a finished and for a failed download.
    static QString finishedTitle();
    static QString failedTitle(int interruptReason);

private:
    void onEnded(QWebEngineDownloadRequest* download);
    void onActivated(quint32 id);

    QPointer<DesktopNotifier> m_notifier;
    const BrowserLauncher m_openFolder;
    std::map<quint32, QString> m_folders; // notices on the desktop -> the folder a click opens
};
