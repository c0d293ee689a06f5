#include "toolkit/local_channel_client.h"

#include "platform/peer_user.h"

#include <QDeadlineTimer>

#include <chrono>
#include <thread>

namespace {

// How often a start tries again to reach an owner that holds its name but does not listen yet.
constexpr std::chrono::milliseconds retryListening{10};

int msUntil(const QDeadlineTimer& deadline) {
    return int(deadline.remainingTime());
}

} // namespace

bool LocalChannelClient::connect(const QString& name, const QDeadlineTimer& deadline,
                                 bool untilListening) {
    for (;;) {
        m_socket.connectToServer(name);
        if (m_socket.waitForConnected(msUntil(deadline)))
            break;
        // Nobody there (no owner), or an owner about to listen.
        const bool notYet = m_socket.error() == QLocalSocket::ServerNotFoundError ||
                            m_socket.error() == QLocalSocket::ConnectionRefusedError;
        if (!untilListening || !notYet || deadline.hasExpired())
            return false;
        m_socket.abort();
        std::this_thread::sleep_for(retryListening);
    }
    return platform::peerIsThisUser(m_socket.socketDescriptor(), true);
}

bool LocalChannelClient::send(QByteArrayView bytes, const QDeadlineTimer& deadline) {
    m_socket.write(bytes.data(), bytes.size());
    return m_socket.waitForBytesWritten(msUntil(deadline));
}

std::optional<QByteArray> LocalChannelClient::readLine(const QDeadlineTimer& deadline) {
    // What came while the message was written is read first: waiting would wait for more.
    m_received += m_socket.readAll();
    while (!m_received.contains('\n') && m_received.size() < longestLine) {
        if (!m_socket.waitForReadyRead(msUntil(deadline)))
            return std::nullopt;
        m_received += m_socket.readAll();
    }
    const qsizetype end = m_received.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_received.left(end + 1);
    m_received.remove(0, end + 1);
    return line;
}
