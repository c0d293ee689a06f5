#include "toolkit/single_instance.h"

#include "platform/socket_folder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

constexpr QByteArrayView request = "come forward\n";
constexpr QByteArrayView answer = "coming\n";

// Within the 104 bytes every system allows for a socket path, with room to spare.
constexpr qsizetype longestSocketPath = 100;

// "tessarine-" and 32 hexadecimal digits.
constexpr qsizetype serverFileNameLength = 42;

// How long a connection that says nothing is kept before it is dropped.
constexpr int silentConnectionMs = 5000;

// Why the local server could not listen at `name`, in words; Qt's own text for some causes is the
// system's code as a number ("Unknown error 21").
QString listenFailure(const QLocalServer& server, const QString& name) {
    switch (server.serverError()) {
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("another socket has that name and cannot be removed");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("there is no permission to make the socket there");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("the system has no room for another socket");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("its folder is gone");
    default:
        break;
    }
    if (!server.errorString().contains(QLatin1String("Unknown error")))
        return server.errorString();
    const QFileInfo standing(name);
    if (standing.isDir())
        return QStringLiteral("a folder stands at that name");
    if (standing.exists() || standing.isSymLink())
        return QStringLiteral("something that cannot be replaced stands at that name");
    return QStringLiteral("the system would not let the socket be made there");
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, ServerName serverName)
    : m_folder(folder)
    , m_serverName(std::move(serverName))
    , m_lock(folder + QStringLiteral("/instance.lock")) {
    // The lock stays valid as long as its holder lives, however long that is: only a holder that
    // is gone makes it stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryClaim() {
    QDir().mkpath(m_folder);
    if (m_lock.tryLock(0))
        return true;
    if (m_lock.error() != QLockFile::LockFailedError) {
        // The folder cannot hold a lock at all (no permission, full disk): nothing to hand over
        // to, and refusing to start would help nobody.
        std::fprintf(stderr, "Cannot lock %s: other starts of this app are not kept away.\n",
                     qPrintable(QDir::toNativeSeparators(m_lock.fileName())));
        return true;
    }
    return false;
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (tryClaim())
            return Claim::First;
        // With no place for a socket there is nobody to ask: waiting would not help.
        if (m_serverName.name.isEmpty())
            return Claim::NoAnswer;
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

QString SingleInstance::whyUnreachable() const {
    return m_serverName.name.isEmpty() ? m_serverName.whyNone : QString();
}

bool SingleInstance::askHolderToComeForward(const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName.name);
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
    if (m_serverName.name.isEmpty()) {
        std::fprintf(stderr, "Later starts of this app cannot reach it: %s\n",
                     qPrintable(m_serverName.whyNone));
        return;
    }
    // The socket's folder is this user's alone; the socket itself is made so too (and the pipe
    // on Windows).
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A copy that was killed left its socket behind; holding the lock, this copy owns the name.
    QLocalServer::removeServer(m_serverName.name);
    if (!m_server.listen(m_serverName.name))
        std::fprintf(stderr, "Later starts of this app cannot reach it at %s: %s.\n",
                     qPrintable(m_serverName.name),
                     qPrintable(listenFailure(m_server, m_serverName.name)));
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

ServerName serverNameFor(const QString& folder, const platform::EnvironmentLookup& env) {
    const QString name =
        QStringLiteral("tessarine-") +
        QString::fromLatin1(
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    try {
        const std::optional<std::string> socketFolder =
            platform::socketFolder(longestSocketPath - 1 - serverFileNameLength, env);
        if (!socketFolder)
            return {name, {}};
        return {QString::fromStdString(*socketFolder) + '/' + name, {}};
    } catch (const std::exception& e) {
        return {{}, QString::fromStdString(e.what())};
    }
}
