#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocalSocket>
#include <QString>

#include <optional>

class QDeadlineTimer;

// The end of a local channel (LocalChannel) that a later start of the program speaks through: it
// connects to the owner, makes sure the owner runs as this user, writes its message and reads the
// owner's answer line by line, each step within a deadline. It blocks, and needs no event loop nor
// application object, so a start that is answered can end before the toolkit has started.
class LocalChannelClient final {
public:
    // Connects to the owner listening at `name`: false when nobody listens there, the owner is not
    // this user's, or it does not take the connection before `deadline`. With `untilListening`,
    // a name nobody listens at yet is tried again until `deadline`: an owner that holds the name's
    // lock is about to listen.
    bool connect(const QString& name, const QDeadlineTimer& deadline, bool untilListening = false);

    // Writes `bytes` whole before `deadline`.
    bool send(QByteArrayView bytes, const QDeadlineTimer& deadline);

    // The next line the owner sends, its '\n' included, received before `deadline`: nothing when
    // the owner ends the connection or falls silent first, or sends longestLine bytes without a
    // line's end.
    std::optional<QByteArray> readLine(const QDeadlineTimer& deadline);

    static constexpr qsizetype longestLine = 256;

private:
    QLocalSocket m_socket;
    QByteArray m_received; // read, not yet handed out
};
