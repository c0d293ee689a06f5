#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QLocalSocket;
class QTimer;

// The owner's end of a local channel, through which later starts of the program reach one that
// runs: the lock that says which process owns the channel's name, and the server that listens at
// that name for as long as the owner lives. The lock alone says who owns it; so a socket left at
// the name by an owner that is gone (killed, crashed) is replaced without asking. The single
// running copy of an app and the engine host each have one, with a name, a lock and messages of
// their own; a later start speaks to them through LocalChannelClient.
class LocalChannel final : public QObject {
    Q_OBJECT

public:
    // `lockFile`: where the lock lives; `name`: where later starts reach the owner (a socket's
    // path on Linux, a pipe's name on Windows), or empty when there is no place for one, so that
    // nobody can; `toSpeak`: how long a connection may take to say what it came for before it is
    // dropped.
    LocalChannel(const QString& lockFile, const QString& name, std::chrono::milliseconds toSpeak);
    // Closes the channel (close()).
    ~LocalChannel() override;

    enum class Lock {
        Taken,         // this process owns the name from now on
        HeldElsewhere, // a running process owns it
        Unusable,      // no lock can be made there (no such folder, no permission, a full disk)
    };
    // Takes the lock at once when no running process holds it. Needs no application object.
    Lock take();

    // The process that holds the lock, as its lock file names it; 0 when unknown.
    qint64 holderProcessId() const;

    // The lock's file, for messages.
    QString lockFileName() const;

    // Listens at the name at once, before the event loop runs: from now on connections wait in the
    // system's queue until listen() serves them, so a start at this very moment reaches this one.
    // Linux only; elsewhere (a pipe cannot wait so) listen() does it all. Empty when listening,
    // else why not, in words.
    QString listenEarly();

    // Serves connections from the event loop from now on, those waiting since listenEarly() first:
    // each connection of a process of this user is handed on by connected(); another user's is
    // dropped. Empty when listening, else why not, in words.
    QString listen();

    bool isListening() const;

    // Stops listening, then, when this process holds the lock, removes the socket and lets the lock
    // go: the name is free for the next owner. Nothing of another owner's is touched.
    void close();

signals:
    // A connection from a process of this user. `silence` drops it when it runs out: stop it once
    // the connection has said what it came for.
    void connected(QLocalSocket* socket, QTimer* silence);

private:
    void admit(QLocalSocket* socket);

    QString m_name;
    std::chrono::milliseconds m_toSpeak;
    QLockFile m_lock;
    QLocalServer m_server;
    std::optional<int> m_early; // listening since listenEarly(), until the server takes it
};
