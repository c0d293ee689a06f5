// Several installed site apps of one user and one build share one web engine: the first to start
// holds it and opens the windows of the later ones, which end at once. Each window keeps its own
// identity (window class, icon), profile and page process; a copy of another build, or a host
// that answers wrongly, leaves a start running on its own.
#include "e2e/support/close_request.h"
#include "e2e/support/engine_processes.h"
#include "e2e/support/hosted_apps.h"
#include "e2e/support/window_icons.h"
#include "platform/build_identity.h"
#include "platform/engine_host_address.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace {

// Each app's page asks the server for /beat/<name> a few times a second for as long as its page
// process answers, and tells /stored/<name>/<value> what its local storage kept from an earlier
// run ("none" the first time).
QByteArray beatingPage(const QString& name) {
    const QByteArray n = name.toUtf8();
    return "<!doctype html><title>" + n + "</title><p>here</p><script>fetch('/stored/" + n +
           "/' + (localStorage.getItem('kept') || 'none')); localStorage.setItem('kept', 'yes');"
           "setInterval(() => fetch('/beat/" +
           n + "'), 200);</script>";
}

class EngineHost : public HostedApps {
protected:
    // An installed app: the program under the app's name, its address and an icon of its own
    // colour (without the program's own icon, which would stand before it).
    QString install(const QString& name, QRgb colour) {
        const QString exe = HostedApps::install(name, beatingPage(name));
        const QString folder = m_root.filePath(name);
        writeFile(folder + "/app.ico", icoOf({{16, colour}, {32, colour}, {48, colour}}));
        QFile::remove(folder + "/veltorum_tessarine.ico");
        return exe;
    }

    std::set<qint64> programsRunning() const {
        std::set<qint64> found;
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 id = entry.toLongLong(&number);
            if (!number)
                continue;
            // By its executable: a process holding several apps names itself after none of them.
            const QString exe = QFile::symLinkTarget(QString("/proc/%1/exe").arg(id));
            if (exe.startsWith(QFileInfo(m_root.path()).canonicalFilePath()) &&
                exe.endsWith(".exe"))
                found.insert(id);
        }
        return found;
    }
};

TEST_F(EngineHost, LaterAppsOpenInTheFirstAppsEngineEachWithItsOwnIdentityAndPage) {
    const QString mail = install("Mail", 0xFFE53935);
    const QString chat = install("Chat", 0xFF43A047);
    const QString notes = install("Notes", 0xFF1E88E5);

    auto host = start(mail);
    const qint64 hostId = host->process->processId();
    ASSERT_FALSE(waitForWindow("Mail", windowTimeoutMs).isEmpty())
        << host->standardError().toStdString();
    ASSERT_TRUE(beating("Mail"));
    // The engine's zygotes, which every engine starts, not the page processes forked from them.
    const auto zygotesOf = [](qint64 program) {
        int zygotes = 0;
        for (const qint64 process : descendantsOf(program))
            zygotes += commandLineOf(process).contains("--type=zygote") &&
                       !commandLineOf(parentOf(process)).contains("--type=zygote");
        return zygotes;
    };
    const int oneEnginesZygotes = zygotesOf(hostId);
    ASSERT_GT(oneEnginesZygotes, 0);

    const QString chatWindow = startHosted(chat, "Chat");
    const QList<qint64> renderersBeforeNotes = renderersOf(hostId);
    // Started by a launcher with start-up feedback: the window it waits for names that launch.
    QProcessEnvironment launched;
    launched.insert("DESKTOP_STARTUP_ID", "launcher-42_TIME1234");
    const QString notesWindow = startHosted(notes, "Notes", launched);
    EXPECT_EQ(windowProperty(notesWindow, "_NET_STARTUP_ID"),
              "_NET_STARTUP_ID(UTF8_STRING) = \"launcher-42_TIME1234\"");
    const QString mailWindow = waitForWindow("Mail", 1000);

    // One process holds the three windows, and one set of engine processes serves them.
    EXPECT_EQ(programsRunning(), std::set<qint64>{hostId});
    EXPECT_EQ(zygotesOf(hostId), oneEnginesZygotes);

    // Each window is its own app to the desktop: the class its launcher names, its own icon.
    std::map<QString, uint32_t> colours;
    for (const auto& [window, name] :
         {std::pair{mailWindow, QString("Mail")}, std::pair{chatWindow, QString("Chat")},
          std::pair{notesWindow, QString("Notes")}}) {
        EXPECT_EQ(windowProperty(window, "WM_CLASS"),
                  QString("WM_CLASS(STRING) = \"%1\", \"%1\"").arg(name));
        std::map<int, uint32_t> icons;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                icons = windowIcons(window);
                return icons.count(32) == 1;
            },
            10000))
            << name.toStdString();
        colours[name] = icons[32];
    }
    EXPECT_EQ(colours["Mail"], 0xFFE53935u);
    EXPECT_EQ(colours["Chat"], 0xFF43A047u);
    EXPECT_EQ(colours["Notes"], 0xFF1E88E5u);

    // Each app has its own page process: killing Notes' leaves the others answering.
    QList<qint64> notesRenderers;
    for (const qint64 renderer : renderersOf(hostId))
        if (!renderersBeforeNotes.contains(renderer))
            notesRenderers.append(renderer);
    ASSERT_FALSE(notesRenderers.isEmpty()) << "no page process came with Notes";
    for (const qint64 renderer : notesRenderers)
        ::kill(pid_t(renderer), SIGKILL);
    QTest::qWait(1000);
    EXPECT_FALSE(beating("Notes")) << "Notes' page went on after its process was killed";
    EXPECT_TRUE(beating("Mail"));
    EXPECT_TRUE(beating("Chat"));

    // Closing one app ends that app only; a start of it later opens it in the host again.
    ASSERT_TRUE(requestClose(chatWindow));
    EXPECT_TRUE(QTest::qWaitFor([] { return windowsTitled("Chat").isEmpty(); }, 10000));
    EXPECT_TRUE(beating("Mail"));
    EXPECT_EQ(host->process->state(), QProcess::Running);
    startHosted(chat, "Chat");

    // A second start of an open app brings it forward and ends.
    auto again = start(notes);
    EXPECT_TRUE(again->process->waitForFinished(15000));
    EXPECT_EQ(again->process->exitCode(), 0);
    EXPECT_EQ(windowsTitled("Notes").size(), 1);

    // The end of the session ends every app cleanly.
    ::kill(pid_t(hostId), SIGTERM);
    ASSERT_TRUE(host->process->waitForFinished(30000));
    EXPECT_EQ(host->process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host->process->exitCode(), 0) << host->standardError().toStdString();
    EXPECT_TRUE(windowsTitled("Mail").isEmpty());
    EXPECT_TRUE(windowsTitled("Chat").isEmpty());

    // What a hosted app's page stored was written before the host ended: Notes, started again
    // (now the host itself), finds it.
    EXPECT_TRUE(m_server.requests().contains("GET /stored/Notes/none"));
    auto notesAgain = start(notes);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_server.requests().contains("GET /stored/Notes/yes"); }, windowTimeoutMs))
        << notesAgain->standardError().toStdString();
}

TEST_F(EngineHost, TheHostEndsWithItsLastWindowAndTheNextStartHostsAnew) {
    const QString mail = install("Mail", 0xFFE53935);
    const QString chat = install("Chat", 0xFF43A047);
    auto host = start(mail);
    const QString mailWindow = waitForWindow("Mail", windowTimeoutMs);
    ASSERT_FALSE(mailWindow.isEmpty()) << host->standardError().toStdString();
    const QString chatWindow = startHosted(chat, "Chat");

    // The first app's window closes; the host goes on for the other.
    ASSERT_TRUE(requestClose(mailWindow));
    EXPECT_TRUE(QTest::qWaitFor([] { return windowsTitled("Mail").isEmpty(); }, 10000));
    EXPECT_TRUE(beating("Chat"));
    ASSERT_TRUE(requestClose(chatWindow));
    ASSERT_TRUE(host->process->waitForFinished(30000)) << "the host outlived its last window";
    EXPECT_EQ(host->process->exitCode(), 0) << host->standardError().toStdString();

    // With no host left, the next start becomes the host again.
    auto next = start(chat);
    ASSERT_FALSE(waitForWindow("Chat", windowTimeoutMs).isEmpty());
    EXPECT_FALSE(next->process->waitForFinished(2000)) << next->standardError().toStdString();
    startHosted(mail, "Mail");
    EXPECT_EQ(programsRunning(), std::set<qint64>{next->process->processId()});
}

// A copy whose build identity differs (one byte of its build note changed) never joins the engine
// of another build: it runs with its own.
TEST_F(EngineHost, ACopyOfAnotherBuildRunsWithItsOwnEngine) {
    const QString mail = install("Mail", 0xFFE53935);
    const QString other = install("Other", 0xFF43A047);
    const std::string ownBuild = platform::buildIdentityOf(other.toStdString());
    QByteArray image = readFile(other);
    const QByteArray id = QByteArray::fromHex(QByteArray::fromStdString(ownBuild));
    const qsizetype at = image.indexOf(id);
    ASSERT_GE(at, 0) << "the executable carries no build note";
    image[at] = char(image[at] ^ 0x5A);
    writeFile(other, image);
    ASSERT_NE(platform::buildIdentityOf(other.toStdString()), ownBuild);

    auto host = start(mail);
    ASSERT_FALSE(waitForWindow("Mail", windowTimeoutMs).isEmpty());
    auto alone = start(other);
    ASSERT_FALSE(waitForWindow("Other", windowTimeoutMs).isEmpty())
        << alone->standardError().toStdString();
    EXPECT_EQ(alone->process->state(), QProcess::Running);
    EXPECT_FALSE(renderersOf(alone->process->processId()).isEmpty())
        << "the other build's page runs in no engine of its own";
    EXPECT_TRUE(beating("Other"));
}

// A host that answers nonsense, or nothing, costs a later start at most its patience (for a
// silent host, the wait for a window it would have made): it runs alone.
TEST_F(EngineHost, AStartRunsAloneWhenTheHostAnswersWronglyOrNotAtAll) {
    const QString mail = install("Mail", 0xFFE53935);
    const QString runtime = m_home + "/.runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString address = QString::fromStdString(platform::engineHostAddress(
        platform::buildIdentityOf(mail.toStdString()),
        [&runtime](const std::string& name) -> std::optional<std::string> {
            if (name == "XDG_RUNTIME_DIR")
                return runtime.toStdString();
            return std::nullopt;
        }));
    for (const QByteArray& answer : {QByteArray("welcome\n"), QByteArray()}) {
        SCOPED_TRACE(answer.isEmpty() ? "silent" : answer.constData());
        QLocalServer fake;
        QLocalServer::removeServer(address);
        ASSERT_TRUE(fake.listen(address)) << fake.errorString().toStdString();
        QObject::connect(&fake, &QLocalServer::newConnection, &fake, [&fake, answer] {
            QLocalSocket* socket = fake.nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, answer] {
                socket->readAll();
                if (!answer.isEmpty())
                    socket->write(answer);
            });
        });
        auto alone = start(mail);
        const QString window = waitForWindow("Mail", windowTimeoutMs + 30000);
        ASSERT_FALSE(window.isEmpty()) << alone->standardError().toStdString();
        EXPECT_TRUE(beating("Mail"));
        EXPECT_EQ(alone->process->state(), QProcess::Running);
        ASSERT_TRUE(requestClose(window));
        ASSERT_TRUE(alone->process->waitForFinished(30000));
        EXPECT_EQ(alone->process->exitCode(), 0);
    }
}

} // namespace
