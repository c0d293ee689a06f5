// What each app held by the engine host owns and what ends it: its files stay under its own names
// and go with its removal, the first app's removal leaves the program the host runs until the host
// ends, a window destroyed from outside ends its app alone, and the process holding several apps
// is named for none of them. The real program, installed under a temporary home folder.
#include "e2e/support/close_request.h"
#include "e2e/support/hosted_apps.h"
#include "e2e/support/installed_app.h"
#include "e2e/support/window_loss.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

const QStringList appNames{"Mail", "Chat", "Notes", "Docs"};

// Each app's page asks the server for /beat/<name> a few times a second for as long as it runs,
// keeps something in its local storage and offers a text field to type into.
QByteArray beatingPage(const QString& name) {
    const QByteArray n = name.toUtf8();
    return "<!doctype html><title>" + n +
           "</title><style>body{margin:0;background:#fff}textarea{position:fixed;left:0;top:0;"
           "width:100%;height:300px;font:32px sans-serif;color:#000;background:#fff;border:0;"
           "outline:0}</style><textarea spellcheck=true></textarea><script>"
           "localStorage.setItem('kept', 'yes'); setInterval(() => fetch('/beat/" +
           n + "'), 200);</script>";
}

// Every path under `folder`, as `find` lists it, relative to it.
QStringList findAll(const QString& folder) {
    QStringList all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << it.next().mid(folder.size());
    return all;
}

// The apps a path names: its parts that are an app's name, or its launcher's or icon's file name.
std::set<QString> appsNamedIn(const QString& path) {
    std::set<QString> named;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts))
        for (const QString& app : appNames)
            if (part == app || part == app + ".exe" || part == app + ".desktop" ||
                part == "veltoapps-" + app + ".png")
                named.insert(app);
    return named;
}

QStringList naming(const QStringList& paths, const QString& app) {
    QStringList found;
    for (const QString& path : paths)
        if (appsNamedIn(path).count(app))
            found << path;
    return found;
}

// The main thread's name of a process, as a system monitor shows it.
QString processName(qint64 id) {
    return QString::fromUtf8(readFile(QString("/proc/%1/comm").arg(id))).trimmed();
}

class EngineHostApps : public HostedApps {
protected:
    // Installed as the installer leaves an app, showing its beating page. Returns the executable.
    QString installed(const QString& name) {
        m_server.answer("/" + name, beatingPage(name));
        return installLikeTheInstaller(m_home, name, m_server.url("/" + name));
    }

    // Starts the first app, which holds the engine: its window once its page runs.
    QString startHost(const QString& exe, const QString& name,
                      std::unique_ptr<RunningProgram>& host) {
        host = start(exe);
        EXPECT_TRUE(beating(name)) << host->standardError().toStdString();
        return waitForWindow(name, windowTimeoutMs);
    }

    // Removes an app from its window's menu: the entry is the menu's last; the question's default
    // is to keep the app, so Tab goes to the removal button before Space presses it.
    void removeFromTheMenu(const QString& window) {
        // The windows lie one over another: this one goes on top, under the pointer.
        xdotool({"windowraise", window});
        xdotool({"mousemove", "--window", window, "300", "500", "click", "3"});
        QTest::qWait(700);
        xdotool({"key", "Up", "Return"});
        QTest::qWait(1000);
        xdotool({"key", "Tab", "space"});
    }

    // How many pixels of the window's text field are the engine's red mark of a misspelt word.
    static int redPixelsIn(const QString& window) {
        QProcess import;
        import.start("import", {"-window", window, "png:-"});
        import.waitForFinished(10000);
        const QImage image = QImage::fromData(import.readAllStandardOutput(), "PNG");
        int red = 0;
        for (int y = 0; y < std::min(image.height(), 300); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 110 && c.blue() < 110;
            }
        return red;
    }
};

TEST_F(EngineHostApps, EachAppsFilesStayUnderItsOwnNameAndTheFirstAppsProgramOutlivesItsRemoval) {
    const QString mail = installed("Mail");
    const QString chat = installed("Chat");
    const QString notes = installed("Notes");
    const QString docs = installed("Docs");
    std::unique_ptr<RunningProgram> host;
    const QString mailWindow = startHost(mail, "Mail", host);
    ASSERT_FALSE(mailWindow.isEmpty()) << host->standardError().toStdString();
    const QString chatWindow = startHosted(chat, "Chat");
    startHosted(notes, "Notes");
    // The profiles have written what they keep (local storage, the engine's preferences).
    QTest::qWait(3000);

    // No file of one app lies under another app's name.
    const QStringList before = findAll(m_home);
    for (const QString& path : before)
        EXPECT_LE(appsNamedIn(path).size(), 1u) << path.toStdString();
    for (const QString& app : QStringList{"Mail", "Chat", "Notes"})
        EXPECT_FALSE(naming(before, app).filter("/WebProfiles/" + app + "/").isEmpty())
            << app.toStdString() << " has no profile of its own";

    // Removing a later app leaves nothing of it and takes nothing of the others'.
    removeFromTheMenu(chatWindow);
    EXPECT_TRUE(QTest::qWaitFor([] { return windowsTitled("Chat").isEmpty(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return naming(findAll(m_home), "Chat").isEmpty(); }, 10000))
        << naming(findAll(m_home), "Chat").join('\n').toStdString();
    const QStringList afterChat = findAll(m_home);
    for (const QString& app : QStringList{"Mail", "Notes"}) {
        // The engine's own files come and go as it works (journals, locks): the app's install
        // folder, launchers, icon and profile folders stay whole.
        for (const QString& path : naming(before, app)) {
            if (!path.contains("/WebProfiles/" + app + "/")) {
                EXPECT_TRUE(afterChat.contains(path)) << path.toStdString() << " went with Chat";
            }
        }
        EXPECT_TRUE(
            afterChat.contains("/.local/share/Veltorum/Tessarine/WebProfiles/" + app + "/Cookies"))
            << app.toStdString();
    }
    EXPECT_EQ(host->process->state(), QProcess::Running);

    // Removing the first app, whose process holds the engine: its launchers and icon go at once,
    // its window ends, and the program the process runs stays until the process ends.
    removeFromTheMenu(mailWindow);
    EXPECT_TRUE(QTest::qWaitFor([] { return windowsTitled("Mail").isEmpty(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList left = naming(findAll(m_home), "Mail");
            return left.filter("/Mail.desktop").isEmpty() &&
                   left.filter("/veltoapps-Mail.png").isEmpty() &&
                   left.filter("/WebProfiles/Mail").isEmpty();
        },
        10000))
        << naming(findAll(m_home), "Mail").join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(mail));
    EXPECT_EQ(host->process->state(), QProcess::Running) << host->standardError().toStdString();
    EXPECT_TRUE(beating("Notes"));

    // An app opened afterwards in the same host loads its page and has its spelling: a misspelt
    // word typed into its page is underlined.
    const QString docsWindow = startHosted(docs, "Docs");
    ASSERT_FALSE(docsWindow.isEmpty());
    EXPECT_EQ(redPixelsIn(docsWindow), 0);
    xdotool({"windowraise", docsWindow});
    xdotool({"mousemove", "--window", docsWindow, "200", "100", "click", "1"});
    xdotool({"type", "--delay", "60", "Thiss sentense is mispelled "});
    EXPECT_TRUE(QTest::qWaitFor([&] { return redPixelsIn(docsWindow) > 20; }, 15000))
        << "no misspelt word is marked in the app opened after the first app's removal";

    // When the host ends, the first app's folder goes too; the others' stay.
    for (const QString& name : QStringList{"Notes", "Docs"})
        ASSERT_TRUE(requestClose(waitForWindow(name, 1000))) << name.toStdString();
    ASSERT_TRUE(host->process->waitForFinished(30000)) << "the host outlived its last window";
    EXPECT_EQ(host->process->exitCode(), 0) << host->standardError().toStdString();
    const QStringList atEnd = findAll(m_home);
    EXPECT_TRUE(naming(atEnd, "Mail").isEmpty()) << naming(atEnd, "Mail").join('\n').toStdString();
    EXPECT_TRUE(naming(atEnd, "Chat").isEmpty()) << naming(atEnd, "Chat").join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(notes));
    EXPECT_TRUE(QFile::exists(docs));
    for (const QString& path : atEnd)
        EXPECT_LE(appsNamedIn(path).size(), 1u) << path.toStdString();
}

// A window another client destroys ends its app alone, and the app's next start opens a window;
// the connection to the display taken away ends the process, and the next start opens anew. The
// process holding several apps is named for none of them.
TEST_F(EngineHostApps, AWindowDestroyedFromOutsideEndsItsAppAndTheNextStartOpensIt) {
    const QString mail = installed("Mail");
    const QString chat = installed("Chat");
    std::unique_ptr<RunningProgram> host;
    const QString mailWindow = startHost(mail, "Mail", host);
    ASSERT_FALSE(mailWindow.isEmpty()) << host->standardError().toStdString();
    const qint64 hostId = host->process->processId();
    EXPECT_EQ(processName(hostId), "Mail.exe");
    QString chatWindow = startHosted(chat, "Chat");
    EXPECT_EQ(processName(hostId), "Tessarine");
    EXPECT_EQ(readFile(QString("/proc/%1/cmdline").arg(hostId)), QByteArray("Tessarine\0", 10));

    // Chat's window destroyed: Chat ends, Mail goes on, and Chat's next start opens it again.
    ASSERT_TRUE(destroyWindow(chatWindow));
    EXPECT_TRUE(stoppedBeating("Chat")) << "Chat's page went on without its window";
    EXPECT_TRUE(beating("Mail"));
    EXPECT_EQ(host->process->state(), QProcess::Running) << host->standardError().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return processName(hostId) == "Mail.exe"; }, 5000))
        << processName(hostId).toStdString();
    chatWindow = startHosted(chat, "Chat");
    EXPECT_EQ(windowsTitled("Chat").size(), 1);

    // The same for the first app's own window, whose process goes on holding Chat.
    ASSERT_TRUE(destroyWindow(mailWindow));
    EXPECT_TRUE(stoppedBeating("Mail"));
    EXPECT_TRUE(beating("Chat"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return processName(hostId) == "Chat.exe"; }, 5000))
        << processName(hostId).toStdString();
    startHosted(mail, "Mail");
    EXPECT_EQ(host->process->state(), QProcess::Running);

    // The process's connection to the display closed by the server, as when the display goes:
    // the process ends, and the next start opens a window of its own.
    ASSERT_TRUE(killClientOf(chatWindow));
    ASSERT_TRUE(host->process->waitForFinished(30000));
    EXPECT_TRUE(stoppedBeating("Chat"));
    auto next = start(chat);
    EXPECT_TRUE(beating("Chat")) << next->standardError().toStdString();
    EXPECT_FALSE(waitForWindow("Chat", windowTimeoutMs).isEmpty());
    EXPECT_EQ(next->process->state(), QProcess::Running);
}

} // namespace
