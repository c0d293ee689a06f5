#pragma once

#include <QObject>
#include <QString>

#include "platform/environment.h"
#include "toolkit/local_channel.h"

#include <chrono>

class QDeadlineTimer;
class QLocalSocket;

// One running copy per folder it guards (a site app's web profile, which two engines must never
// open at once). The first start holds a lock file in that folder for its whole life and listens
// on a local socket; a later start finds the lock held, asks the holder over the socket to bring
// its window forward, and ends. A lock left by a copy that is gone (killed, crashed) is taken over.
// The lock alone says whether a copy runs; the socket only carries the request to come forward.
// Both are the copy's LocalChannel.

// How later starts reach the copy that guards a folder: the local server's name, or, when there can
// be none, why not.
struct ServerName {
    QString name;    // empty when there is none
    QString whyNone; // then: the cause, in words
};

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
    SingleInstance(const QString& folder, ServerName serverName);

    // Takes the lock, or hands over to the copy that holds it. A copy that is still starting may
    // hold the lock before it listens, or be busy before it answers: the claim tries again until
    // `patience` has run out, and no longer; without a server name it does not try at all. Needs no
    // application object, so a start that hands over ends before the toolkit has started.
    Claim claim(std::chrono::milliseconds patience);

    // Takes the lock when nobody holds it, without asking anyone: false when a running copy holds
    // it.
    bool tryClaim();

    // After a claim that gave First: answers later starts from the event loop, from now on.
    void listen();

    // The process that holds the lock, as its lock file names it; 0 when unknown.
    qint64 holderProcessId() const;

    // After a claim that gave NoAnswer: why the holder could not be reached, in words, when that
    // is known (no place for the socket); empty when the holder merely did not answer.
    QString whyUnreachable() const;

signals:
    // A later start asked this copy to come forward.
    void activationRequested();

private:
    bool askHolderToComeForward(const QDeadlineTimer& deadline);
    void serve(QLocalSocket* socket);

    QString m_folder;
    ServerName m_serverName;
    LocalChannel m_channel;
};

// The name later starts reach the copy guarding `folder` by: the same for one folder, different for
// different folders, and short enough for a socket path. On Linux a path in the folder for this
// user's sockets (platform::socketPath), where no other user can take it; none, with the cause,
// when there is no such folder. On Windows a name among the system's pipes.
ServerName serverNameFor(const QString& folder,
                         const platform::EnvironmentLookup& env = platform::environmentVariable);
