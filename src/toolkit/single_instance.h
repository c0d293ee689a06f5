#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>
#include <string>

class QDeadlineTimer;
class QLocalSocket;

// One running copy per folder it guards (a site app's web profile, which two engines must never
// open at once). The first start holds a lock file in that folder for its whole life and listens
// on a local socket; a later start finds the lock held, asks the holder over the socket to bring
// its window forward, and ends. A lock left by a copy that is gone (killed, crashed) is taken over.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        First,      // this start runs: it holds the lock and answers later starts
        HandedOver, // the running copy was asked to come forward and said so: this start ends
        NoAnswer,   // a running copy holds the lock and did not answer in time: this start ends
    };

    // `folder` is created when missing; `serverName` is how later starts reach the first
    // (serverNameFor below).
    SingleInstance(const QString& folder, QString serverName);

    // Takes the lock, or hands over to the copy that holds it. A copy that is still starting may
    // hold the lock before it listens, or be busy before it answers: the claim tries again until
    // `patience` has run out, and no longer. Needs no application object, so a start that hands
    // over ends before the toolkit has started.
    Claim claim(std::chrono::milliseconds patience);

    // After a claim that gave First: answers later starts from the event loop, from now on.
    void listen();

    // The process that holds the lock, as its lock file names it; 0 when unknown.
    qint64 holderProcessId() const;

signals:
    // A later start asked this copy to come forward.
    void activationRequested();

private:
    bool askHolderToComeForward(const QDeadlineTimer& deadline);
    void serve(QLocalSocket* socket);

    QString m_folder;
    QString m_serverName;
    QLockFile m_lock;
    QLocalServer m_server;
};

// The name later starts reach the copy guarding `folder` by: the same for one folder, different for
// different folders (and so for different users, whose folders differ), and short enough for a
// socket path. On Linux it is a path in the user's own runtime folder when there is one, where no
// other user can take it; elsewhere a name Qt places in the temporary folder (Linux) or among the
// system's pipes (Windows).
QString serverNameFor(const QString& folder, const std::optional<std::string>& runtimeFolder);
