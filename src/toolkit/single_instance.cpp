#include "toolkit/single_instance.h"

#include "platform/socket_folder.h"
#include "toolkit/local_channel_client.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

constexpr QByteArrayView request = "come forward\n";
constexpr QByteArrayView answer = "coming\n";

// How long a connection that says nothing is kept before it is dropped.
constexpr std::chrono::milliseconds silentConnection{5000};

} // namespace

SingleInstance::SingleInstance(const QString& folder, ServerName serverName)
    : m_folder(folder)
    , m_serverName(std::move(serverName))
    , m_channel(folder + QStringLiteral("/instance.lock"), m_serverName.name, silentConnection) {
    connect(&m_channel, &LocalChannel::connected, this,
            [this](QLocalSocket* socket) { serve(socket); });
}

bool SingleInstance::tryClaim() {
    QDir().mkpath(m_folder);
    switch (m_channel.take()) {
    case LocalChannel::Lock::Taken:
        return true;
    case LocalChannel::Lock::HeldElsewhere:
        return false;
    case LocalChannel::Lock::Unusable:
        break;
    }
    // The folder cannot hold a lock at all (no permission, full disk): nothing to hand over to, and
    // refusing to start would help nobody.
    std::fprintf(stderr, "Cannot lock %s: other starts of this app are not kept away.\n",
                 qPrintable(QDir::toNativeSeparators(m_channel.lockFileName())));
    return true;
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
    return m_channel.holderProcessId();
}

QString SingleInstance::whyUnreachable() const {
    return m_serverName.name.isEmpty() ? m_serverName.whyNone : QString();
}

bool SingleInstance::askHolderToComeForward(const QDeadlineTimer& deadline) {
    LocalChannelClient holder;
    return holder.connect(m_serverName.name, deadline) && holder.send(request, deadline) &&
           holder.readLine(deadline) == answer.toByteArray();
}

void SingleInstance::listen() {
    if (m_serverName.name.isEmpty()) {
        std::fprintf(stderr, "Later starts of this app cannot reach it: %s\n",
                     qPrintable(m_serverName.whyNone));
        return;
    }
    if (const QString why = m_channel.listen(); !why.isEmpty())
        std::fprintf(stderr, "Later starts of this app cannot reach it at %s: %s.\n",
                     qPrintable(m_serverName.name), qPrintable(why));
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (socket->bytesAvailable() < request.size())
            return;
        if (socket->read(request.size()) == request) {
            emit activationRequested();
            socket->write(answer.data(), answer.size());
        }
        socket->disconnectFromServer();
    });
}

ServerName serverNameFor(const QString& folder, const platform::EnvironmentLookup& env) {
    const std::string name =
        "tessarine-" + QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256)
                           .toHex()
                           .left(32)
                           .toStdString();
    try {
        return {QString::fromStdString(platform::socketPath(name, env)), {}};
    } catch (const std::exception& e) {
        return {{}, QString::fromStdString(e.what())};
    }
}
