#include "toolkit/local_channel.h"

#include "platform/early_socket.h"
#include "platform/peer_user.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <exception>

namespace {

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

LocalChannel::LocalChannel(const QString& lockFile, const QString& name,
                           std::chrono::milliseconds toSpeak)
    : m_name(name)
    , m_toSpeak(toSpeak)
    , m_lock(lockFile) {
    // The lock stays valid as long as its holder lives, however long that is: only a holder that
    // is gone makes it stale.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            admit(socket);
    });
}

LocalChannel::~LocalChannel() {
    close();
}

LocalChannel::Lock LocalChannel::take() {
    if (m_lock.tryLock(0))
        return Lock::Taken;
    return m_lock.error() == QLockFile::LockFailedError ? Lock::HeldElsewhere : Lock::Unusable;
}

qint64 LocalChannel::holderProcessId() const {
    qint64 pid = 0;
    QString hostName, application;
    return m_lock.getLockInfo(&pid, &hostName, &application) ? pid : 0;
}

QString LocalChannel::lockFileName() const {
    return m_lock.fileName();
}

QString LocalChannel::listenEarly() {
    try {
        m_early = platform::listenEarly(m_name.toStdString());
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

QString LocalChannel::listen() {
    // The socket's folder is this user's alone; the socket itself is made so too (and the pipe on
    // Windows).
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_early) {
        if (!m_server.listen(qintptr(*m_early)))
            return listenFailure(m_server, m_name);
        m_early.reset(); // the server's from now on
        return {};
    }
    // An owner that was killed left its socket behind; this one owns the name now.
    QLocalServer::removeServer(m_name);
    if (!m_server.listen(m_name))
        return listenFailure(m_server, m_name);
    return {};
}

bool LocalChannel::isListening() const {
    return m_server.isListening();
}

void LocalChannel::close() {
    m_server.close();
    if (m_early) {
        platform::closeEarly(*m_early, m_name.toStdString());
        m_early.reset();
    }
    if (!m_lock.isLocked())
        return;
    // The socket goes before the lock: once the lock is free, the name may be the next owner's.
    if (!m_name.isEmpty())
        QLocalServer::removeServer(m_name);
    m_lock.unlock();
}

void LocalChannel::admit(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto* silence = new QTimer(socket);
    silence->setSingleShot(true);
    connect(silence, &QTimer::timeout, socket, &QLocalSocket::abort);
    silence->start(m_toSpeak);
    // Only this user's own starts are heard.
    if (!platform::peerIsThisUser(socket->socketDescriptor(), false)) {
        socket->abort();
        return;
    }
    emit connected(socket, silence);
}
