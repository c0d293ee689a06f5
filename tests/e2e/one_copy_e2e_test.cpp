// A site app runs once per install folder: the built program copied as Shop.exe beside a
// configuration, started twice, killed, stopped; the window system is the test run's display.
#include "e2e/support/program_under_test.h"
#include "support/other_user.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int windowTimeoutMs = 30000;

struct Ended {
    int exitCode = -1;
    qint64 ms = 0;
    QString errors;
};

class OneCopy : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        m_shop = copyProgramFolder(m_root.filePath("Shop"), "Shop.exe");
        QFile config(m_root.filePath("Shop/app_config.txt"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(m_server.url("/shop").toUtf8());
    }

    std::unique_ptr<RunningProgram> start(const QString& exe) {
        return startProgram(exe, m_home, m_root.path(), {}, m_environment);
    }

    int siteLoads() const { return int(m_server.requests().count("GET /shop")); }

    // Starts Shop.exe and waits until its window shows and the site has been requested.
    std::unique_ptr<RunningProgram> startShopAndWaitForTheSite() {
        const int loads = siteLoads();
        auto program = start(m_shop);
        EXPECT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty())
            << program->standardError().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return siteLoads() > loads; }, windowTimeoutMs));
        return program;
    }

    // Starts Shop.exe once more and waits for it to end, at most limitMs.
    Ended runShopToItsEnd(int limitMs) {
        QElapsedTimer clock;
        clock.start();
        auto program = start(m_shop);
        Ended ended;
        EXPECT_TRUE(program->process->waitForFinished(limitMs)) << "the start did not end";
        ended.ms = clock.elapsed();
        ended.exitCode = program->process->exitCode();
        ended.errors = QString::fromUtf8(program->standardError());
        std::printf("[ measured ] a further start of Shop ended after %lld ms (status %d)\n",
                    static_cast<long long>(ended.ms), ended.exitCode);
        return ended;
    }

    QString profileFolder() const {
        return m_home + "/.local/share/Veltorum/Tessarine/WebProfiles/Shop";
    }

    QString m_shop;
    QProcessEnvironment m_environment; // added to each start's
};

// Starts without a session runtime folder, as from a plain login on a console or by cron, with a
// temporary folder that every local user may write to, as /tmp. A real second user is there, and
// was first.
class OneCopyBesideAnotherUser : public OneCopy {
protected:
    void SetUp() override {
        std::string whyNot;
        m_other = otherUser(whyNot);
        if (!m_other)
            GTEST_SKIP() << whyNot;
        OneCopy::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_shared.isValid());
        ASSERT_EQ(::chmod(m_shared.path().toLocal8Bit().constData(), 01777), 0);
        m_environment.insert("XDG_RUNTIME_DIR", "");
        m_environment.insert("TMPDIR", m_shared.path());
    }

    // What the other user makes, as that user.
    void asOther(const QStringList& command) {
        std::vector<std::string> line;
        for (const QString& part : command)
            line.push_back(part.toStdString());
        ASSERT_EQ(runAsOtherUser(*m_other, line), 0) << command.join(' ').toStdString();
    }

    QString ownSocketFolder() const {
        return m_shared.filePath(QStringLiteral("tessarine-%1").arg(::geteuid()));
    }

    std::optional<OtherUser> m_other;
    QTemporaryDir m_shared;
};

TEST_F(OneCopy, ASecondStartBringsTheRunningWindowForwardAndEnds) {
    auto first = startShopAndWaitForTheSite();
    // Another app's window comes up and takes the keyboard.
    const QString other = copyProgramFolder(m_root.filePath("Other"), "Other.exe");
    auto builder = start(other);
    const QString otherWindow = waitForWindow("Other", windowTimeoutMs);
    ASSERT_FALSE(otherWindow.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == otherWindow; }, windowTimeoutMs));

    const Ended second = runShopToItsEnd(10000);
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_LT(second.ms, 1000);
    EXPECT_EQ(first->process->state(), QProcess::Running);
    // (The web view may have had the window made anew meanwhile: its id is looked up now.)
    const QStringList shopWindows = windowsTitled("Shop");
    ASSERT_EQ(shopWindows.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == shopWindows[0]; }, 5000))
        << "the running copy did not come forward";
    EXPECT_EQ(siteLoads(), 1) << "the second start loaded the site";
}

TEST_F(OneCopy, TwoStartsAtOnceGiveOneWindow) {
    // A double click on the shortcut, twice: the second start comes while the first is still
    // loading the web engine.
    auto a = start(m_shop);
    auto b = start(m_shop);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return a->process->state() == QProcess::NotRunning ||
                   b->process->state() == QProcess::NotRunning;
        },
        10000))
        << "neither start ended";
    RunningProgram& ended = a->process->state() == QProcess::NotRunning ? *a : *b;
    RunningProgram& running = &ended == a.get() ? *b : *a;
    EXPECT_EQ(ended.process->exitCode(), 0) << ended.standardError().toStdString();
    ASSERT_FALSE(waitForWindow("Shop", windowTimeoutMs).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return siteLoads() == 1; }, windowTimeoutMs));
    QTest::qWait(500);
    EXPECT_EQ(running.process->state(), QProcess::Running);
    EXPECT_EQ(windowsTitled("Shop").size(), 1);
    EXPECT_EQ(siteLoads(), 1);
}

TEST_F(OneCopy, ALockLeftByAKilledCopyDoesNotBlockTheNextStart) {
    auto killed = startShopAndWaitForTheSite();
    ::kill(pid_t(killed->process->processId()), SIGKILL);
    ASSERT_TRUE(killed->process->waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(profileFolder() + "/instance.lock")) << "no lock was left behind";
    ASSERT_FALSE(QDir(m_home + "/.runtime").entryList({"tessarine-*"}, QDir::System).isEmpty())
        << "no socket was left behind";

    QElapsedTimer clock;
    clock.start();
    auto next = startShopAndWaitForTheSite();
    EXPECT_LT(clock.elapsed(), 15000);
    QTest::qWait(500);
    EXPECT_EQ(next->process->state(), QProcess::Running) << next->standardError().toStdString();
    EXPECT_EQ(siteLoads(), 2);

    // And the copy that took over is the one a further start hands over to.
    const Ended further = runShopToItsEnd(10000);
    EXPECT_EQ(further.exitCode, 0) << further.errors.toStdString();
}

TEST_F(OneCopy, AStartBesideAStoppedCopyEndsWithAReportInsteadOfWaitingForever) {
    auto stopped = startShopAndWaitForTheSite();
    const auto pid = pid_t(stopped->process->processId());
    ::kill(pid, SIGSTOP);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};

    // Taking over would put a second engine on the profile the stopped copy still has open.
    const Ended second = runShopToItsEnd(20000);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_LT(second.ms, 10000);
    EXPECT_TRUE(second.errors.contains(QStringLiteral("Shop is already running (process %1) but "
                                                      "does not answer")
                                           .arg(pid)))
        << second.errors.toStdString();
    EXPECT_EQ(siteLoads(), 1);

    // Once it runs again, it answers as before.
    ::kill(pid, SIGCONT);
    const Ended third = runShopToItsEnd(10000);
    EXPECT_EQ(third.exitCode, 0) << third.errors.toStdString();
    EXPECT_EQ(stopped->process->state(), QProcess::Running);
}

// The other user takes, in the shared temporary folder, the name a running copy's socket would
// have had there (a folder, which this user cannot remove): later starts still reach the running
// copy, whose socket lives in a folder of this user's own.
TEST_F(OneCopyBesideAnotherUser, AnotherUsersTakenNameChangesNothing) {
    // The name the app's socket has, as a first run shows it.
    QString name;
    {
        auto learning = startShopAndWaitForTheSite();
        const QStringList sockets = QDir(ownSocketFolder())
                                        .entryList({"tessarine-*"}, QDir::System)
                                        .filter(QRegularExpression("^tessarine-(?!engine-)"));
        ASSERT_EQ(sockets.size(), 1) << "the socket is not in a folder of this user's own: "
                                     << sockets.join(", ").toStdString();
        name = sockets[0];
    }
    const QString taken = m_shared.filePath(name);
    asOther({"mkdir", "-m", "0755", taken});

    auto first = startShopAndWaitForTheSite();
    EXPECT_EQ(siteLoads(), 2);
    const Ended second = runShopToItsEnd(10000);
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_LT(second.ms, 2000);
    EXPECT_EQ(first->process->state(), QProcess::Running) << first->standardError().toStdString();
    EXPECT_EQ(siteLoads(), 2);
    EXPECT_FALSE(first->standardError().contains("cannot reach"))
        << first->standardError().toStdString();

    // The socket is in a folder of this user's, closed to everyone else.
    struct stat status {};
    ASSERT_EQ(::lstat(ownSocketFolder().toLocal8Bit().constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_uid, ::geteuid());
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Its own socket, under the name taken in the shared folder, and the one it listens on as the
    // engine host for other apps.
    EXPECT_TRUE(QFileInfo(ownSocketFolder() + "/" + name).exists());
    EXPECT_EQ(QDir(ownSocketFolder()).entryList({"tessarine-*"}, QDir::System).size(), 2);
    EXPECT_EQ(QDir(ownSocketFolder()).entryList({"tessarine-engine-*"}, QDir::System).size(), 1);
}

// The other user takes the folder of this user's sockets itself: it is never used. The lock still
// keeps one copy running; a later start ends at once and says why, in words.
TEST_F(OneCopyBesideAnotherUser, AnotherUsersFolderIsNeverUsedAndTheCauseIsNamed) {
    asOther({"mkdir", "-m", "0777", ownSocketFolder()});

    auto first = startShopAndWaitForTheSite();
    const QString cause = QStringLiteral("The folder \"%1\" cannot hold this app's socket: it "
                                         "belongs to another user (user id %2).")
                              .arg(ownSocketFolder())
                              .arg(m_other->uid);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return first->standardError().contains(cause.toUtf8()); }, 5000))
        << first->standardError().toStdString();
    const Ended second = runShopToItsEnd(10000);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_LT(second.ms, 2000) << "it waited for an answer that could not come";
    EXPECT_TRUE(second.errors.contains(
        QStringLiteral("Shop is already running (process %1), but this start cannot reach it: ")
            .arg(first->process->processId()) +
        cause + " This start ends."))
        << second.errors.toStdString();
    EXPECT_FALSE(second.errors.contains("Unknown error"));
    EXPECT_EQ(first->process->state(), QProcess::Running);
    EXPECT_EQ(siteLoads(), 1);
    EXPECT_TRUE(QDir(ownSocketFolder())
                    .isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        << "something was put into the other user's folder";
}

} // namespace
