#include "toolkit/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

constexpr QByteArrayView request = "come forward\n";
constexpr QByteArrayView answer = "coming\n";

// Within the 104 bytes every system allows for a socket path, with room to spare.
constexpr qsizetype longestSocketPath = 100;

// How long a connection that says nothing is kept before it is dropped.
constexpr int silentConnectionMs = 5000;

} // namespace

SingleInstance::SingleInstance(const QString& folder, QString serverName)
    : m_folder(folder)
    , m_serverName(std::move(serverName))
    , m_lock(folder + QStringLiteral("/instance.lock")) {
    // The lock stays valid as long as its holder lives, however long that is: only a holder that
    // is gone makes it stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    QDir().mkpath(m_folder);
    for (;;) {
        if (m_lock.tryLock(0))
            return Claim::First;
        if (m_lock.error() != QLockFile::LockFailedError) {
            // The folder cannot hold a lock at all (no permission, full disk): nothing to hand over
            // to, and refusing to start would help nobody.
            std::fprintf(stderr, "Cannot lock %s: other starts of this app are not kept away.\n",
                         qPrintable(QDir::toNativeSeparators(m_lock.fileName())));
            return Claim::First;
        }
        if (askHolderToComeForward(deadline))
            return Claim::HandedOver;
        if (deadline.hasExpired())
            return Claim::NoAnswer;
        // The holder is starting (locked, not yet listening) or ending (stopped listening, lock
        // not yet released): look again shortly.
        QThread::msleep(20);
    }
}

qint64 SingleInstance::holderProcessId() const {
    qint64 pid = 0;
    QString hostName, application;
    return m_lock.getLockInfo(&pid, &hostName, &application) ? pid : 0;
}

bool SingleInstance::askHolderToComeForward(const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(request.data(), request.size());
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (socket.bytesAvailable() < answer.size()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.read(answer.size()) == answer;
}

void SingleInstance::listen() {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
    // The user's runtime folder is the user's alone; a socket in the shared temporary folder is
    // made so, too.
    if (!QDir::isAbsolutePath(m_serverName))
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A copy that was killed left its socket behind; holding the lock, this copy owns the name.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        std::fprintf(stderr, "Later starts of this app cannot reach it (%s): %s\n",
                     qPrintable(m_serverName), qPrintable(m_server.errorString()));
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (socket->bytesAvailable() < request.size())
            return;
        if (socket->read(request.size()) == request) {
            emit activationRequested();
            socket->write(answer.data(), answer.size());
        }
        socket->disconnectFromServer();
    });
    QTimer::singleShot(silentConnectionMs, socket, &QLocalSocket::abort);
}

QString serverNameFor(const QString& folder, const std::optional<std::string>& runtimeFolder) {
    const QString name =
        QStringLiteral("tessarine-") +
        QString::fromLatin1(
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
#ifndef Q_OS_WIN
    if (runtimeFolder && !runtimeFolder->empty()) {
        const QString inRuntimeFolder = QString::fromStdString(*runtimeFolder) + '/' + name;
        if (QDir::isAbsolutePath(inRuntimeFolder) &&
            inRuntimeFolder.toUtf8().size() <= longestSocketPath)
            return inRuntimeFolder;
    }
#else
    (void)runtimeFolder;
#endif
    return name;
}
