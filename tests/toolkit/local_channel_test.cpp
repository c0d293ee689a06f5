// The local channel both the single running copy and the engine host are made of, on real sockets
// in a temporary folder: the owner in this test's event loop, the client blocking in a thread of
// its own as a later start does before its toolkit runs.
#include "toolkit/local_channel.h"
#include "toolkit/local_channel_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int waitMs = 10000;

class LocalChannelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    QString lockFile() const { return m_root.filePath("owner.lock"); }
    QString name() const { return m_root.filePath("owner.socket"); }

    // What a client gets in its own thread: its answer, or nothing; `done` once it has.
    struct Asked {
        std::optional<QByteArray> answer;
        qint64 ms = 0;
        std::atomic<bool> sent = false; // connected, and the message written
        std::atomic<bool> done = false;
    };

    // Asks the owner at name() with `message`, as a later start does, from a thread of its own.
    std::jthread ask(Asked& asked, QByteArray message, std::chrono::milliseconds patience,
                     bool untilListening = false) {
        return std::jthread([this, &asked, message, patience, untilListening] {
            QElapsedTimer clock;
            clock.start();
            const QDeadlineTimer deadline(patience);
            LocalChannelClient client;
            if (client.connect(name(), deadline, untilListening) &&
                client.send(message, deadline)) {
                asked.sent = true;
                asked.answer = client.readLine(deadline);
            }
            asked.ms = clock.elapsed();
            asked.done = true;
        });
    }

    bool waitUntilDone(const Asked& asked) {
        return QTest::qWaitFor([&asked] { return asked.done.load(); }, waitMs);
    }

    QTemporaryDir m_root;
};

// An owner that answers each line with its length: the reply arrives in one piece with the
// request's line read whole, however the bytes came.
void answerWithLengths(LocalChannel& owner) {
    QObject::connect(
        &owner, &LocalChannel::connected, &owner, [](QLocalSocket* socket, QTimer* silence) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, silence] {
                if (!socket->canReadLine())
                    return;
                silence->stop();
                const QByteArray line = socket->readLine();
                socket->write(QByteArray::number(line.size()) + "\nlater\n");
                socket->disconnectFromServer();
            });
        });
}

// A start at the very moment the owner took its place reaches it: the connection waits from
// listenEarly() until the event loop serves it, and the answer's first line comes back whole.
TEST_F(LocalChannelTest, AConnectionMadeBeforeTheEventLoopServesIsAnswered) {
    LocalChannel owner(lockFile(), name(), 2s);
    ASSERT_EQ(owner.take(), LocalChannel::Lock::Taken);
    ASSERT_EQ(owner.listenEarly(), QString());
    answerWithLengths(owner);

    Asked asked;
    auto client = ask(asked, "hello\n", 5s);
    // Connected and written while nothing serves the socket: the system's queue holds both.
    const QDeadlineTimer sending(waitMs);
    while (!asked.sent && !asked.done && !sending.hasExpired())
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(asked.sent);
    ASSERT_EQ(owner.listen(), QString());
    ASSERT_TRUE(waitUntilDone(asked));
    EXPECT_EQ(asked.answer, QByteArray("6\n"));
}

// A client that asks before anyone listens waits for the owner that is about to, within its
// patience; without `untilListening` it gives up at once.
TEST_F(LocalChannelTest, AClientWaitsForAnOwnerAboutToListenOnlyWhenAskedTo) {
    Asked impatient;
    ask(impatient, "x\n", 5s).join();
    EXPECT_FALSE(impatient.answer);
    EXPECT_LT(impatient.ms, 1000);

    LocalChannel owner(lockFile(), name(), 2s);
    ASSERT_EQ(owner.take(), LocalChannel::Lock::Taken);
    answerWithLengths(owner);
    Asked patient;
    auto client = ask(patient, "abc\n", 5s, true);
    QTimer::singleShot(300, &owner, [&owner] { EXPECT_EQ(owner.listen(), QString()); });
    ASSERT_TRUE(waitUntilDone(patient));
    EXPECT_EQ(patient.answer, QByteArray("4\n"));
    EXPECT_GE(patient.ms, 250);
}

// A connection that says nothing is dropped once its time to speak is over, and the client that
// waits for an answer learns it then, not at the end of its patience.
TEST_F(LocalChannelTest, ASilentConnectionIsDroppedWhenItsTimeToSpeakRunsOut) {
    LocalChannel owner(lockFile(), name(), 300ms);
    ASSERT_EQ(owner.take(), LocalChannel::Lock::Taken);
    ASSERT_EQ(owner.listen(), QString());
    answerWithLengths(owner);

    Asked asked;
    auto client = ask(asked, "no line's end", 8s);
    ASSERT_TRUE(waitUntilDone(asked));
    EXPECT_FALSE(asked.answer);
    EXPECT_GE(asked.ms, 250);
    EXPECT_LT(asked.ms, 4000);
}

// Only the lock's holder owns the name: a second channel on the same lock is told so, and its end
// leaves the owner's socket and lock as they were; the owner's end frees both for the next one.
TEST_F(LocalChannelTest, OnlyTheLocksHolderRemovesTheSocketAndLetsTheNameGo) {
    auto owner = std::make_unique<LocalChannel>(lockFile(), name(), 2s);
    ASSERT_EQ(owner->take(), LocalChannel::Lock::Taken);
    ASSERT_EQ(owner->listen(), QString());
    answerWithLengths(*owner);
    {
        LocalChannel second(lockFile(), name(), 2s);
        EXPECT_EQ(second.take(), LocalChannel::Lock::HeldElsewhere);
        EXPECT_EQ(second.holderProcessId(), QCoreApplication::applicationPid());
    }
    EXPECT_TRUE(QFileInfo::exists(name()));
    Asked asked;
    auto client = ask(asked, "still here\n", 5s);
    ASSERT_TRUE(waitUntilDone(asked));
    EXPECT_EQ(asked.answer, QByteArray("11\n"));

    owner.reset();
    EXPECT_FALSE(QFileInfo::exists(name()));
    LocalChannel next(lockFile(), name(), 2s);
    EXPECT_EQ(next.take(), LocalChannel::Lock::Taken);
}

TEST_F(LocalChannelTest, ALockWhereNoneCanBeMadeIsUnusable) {
    LocalChannel nowhere(m_root.filePath("missing/owner.lock"), name(), 2s);
    EXPECT_EQ(nowhere.take(), LocalChannel::Lock::Unusable);
}

} // namespace
