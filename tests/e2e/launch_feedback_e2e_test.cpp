// The launcher's start-up feedback, as a desktop sees it on the test run's display: the real
// program started with a start-up id in its environment, as a launcher starts it, names that
// launch on its window (_NET_STARTUP_ID) and ends it with one "remove" message carrying exactly
// that id, heard by an X client listening on the root window as a desktop's launch feedback does.
// Ids as launchers make them may hold the program's quoted path, spaces and backslashes.
#include "e2e/support/program_under_test.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int windowTimeoutMs = 30000;
const QString listenerScript =
    QStringLiteral(TESSARINE_SOURCE_DIR "/tests/e2e/support/startup_listener.py");

// The start-up notification messages on the display, from the listener's start on.
class StartupListener {
public:
    StartupListener() {
        m_process.start("/usr/bin/python3", {listenerScript});
        EXPECT_TRUE(m_process.waitForStarted(10000)) << "package python3-xlib";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                m_process.waitForReadyRead(100);
                m_output += m_process.readAllStandardOutput();
                return m_output.startsWith("ready\n");
            },
            10000))
            << m_process.readAllStandardError().toStdString();
        m_output.remove(0, qsizetype(qstrlen("ready\n")));
    }
    ~StartupListener() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Every message heard so far, in order.
    QList<QJsonObject> heard() {
        m_output += m_process.readAllStandardOutput();
        QList<QJsonObject> messages;
        for (const QByteArray& line : m_output.split('\n'))
            if (!line.isEmpty())
                messages << QJsonDocument::fromJson(line).object();
        return messages;
    }

    // The IDs of the "remove" messages heard so far.
    QStringList removed() {
        QStringList ids;
        for (const QJsonObject& message : heard())
            if (message["type"].toString() == "remove")
                ids << message["fields"].toObject()["ID"].toString();
        return ids;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The _NET_STARTUP_ID of a window as xprop prints it: the value quoted, '"' and '\' escaped.
QString asXpropPrints(const QString& id) {
    QString escaped = id;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return "_NET_STARTUP_ID(UTF8_STRING) = \"" + escaped + "\"";
}

class LaunchFeedback : public ProgramOnDisplay {
protected:
    void TearDown() override { m_programs.clear(); }

    // Installs the site app `name` of the recording server, or the builder for an empty name.
    QString install(const QString& name) {
        if (name.isEmpty())
            return copyProgramFolder(m_root.filePath("program"), "Tessarine.exe");
        const QString folder = m_root.filePath(name);
        const QString exe = copyProgramFolder(folder, name + ".exe");
        writeFile(folder + "/app_config.txt", m_server.url("/" + name).toUtf8());
        return exe;
    }

    // Starts `exe` as a launcher does, with `id` as its start-up id.
    RunningProgram& launch(const QString& exe, const QString& id) {
        QProcessEnvironment env;
        env.insert("DESKTOP_STARTUP_ID", id);
        m_programs.push_back(startProgram(exe, m_home, m_root.path(), {}, env));
        return *m_programs.back();
    }

    std::vector<std::unique_ptr<RunningProgram>> m_programs;
};

TEST_F(LaunchFeedback, EachWindowNamesItsLaunchAndEndsItWithTheLaunchersExactId) {
    const struct {
        const char* what;
        QString name;  // the app, or empty for the builder
        QString title; // its window's
        QString id;
    } launches[] = {
        {"the builder", "", "Tessarine",
         R"(Tessarine.exe-31-host-"/opt/my apps/Tessarine.exe"-0_TIME101)"},
        {"the first app, which holds the engine", "Mail", "Mail",
         R"(Mail.exe-32-host-"/home/u/Apps/Mail/Mail.exe"-0_TIME102)"},
        {"a later app, opened by the first's engine", "Notes", "Notes",
         R"(launcher-33 with\backslash_TIME103)"},
    };
    StartupListener listener;
    for (const auto& launch : launches) {
        SCOPED_TRACE(launch.what);
        RunningProgram& program = this->launch(install(launch.name), launch.id);
        const QString window = waitForWindow(launch.title, windowTimeoutMs);
        ASSERT_FALSE(window.isEmpty()) << program.standardError().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return listener.removed().contains(launch.id); }, 10000))
            << "heard: " << listener.removed().join(" | ").toStdString();
        // A site app's native window is made anew when its web view joins it: the one looked at
        // is the one titled so now.
        QString named;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                named = windowProperty(waitForWindow(launch.title, 1000), "_NET_STARTUP_ID");
                return named == asXpropPrints(launch.id);
            },
            10000))
            << named.toStdString();
    }
    // One end for each launch, none of them for an id the launchers did not give.
    QStringList given;
    for (const auto& launch : launches)
        given << launch.id;
    EXPECT_EQ(listener.removed(), given);
}

} // namespace
