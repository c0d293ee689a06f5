// A site app's page as a screen reader meets it: the real program on the test run's display, an
// accessibility bus of the test's own on a private session bus, its status set as a reader sets
// it, and the tree read through AT-SPI: the page's heading, button and link, in the first app and
// in a second app that opens in the first one's engine; no page tree when no reader is on; and,
// on an Arabic system, Qt's Arabic buttons in a page's file chooser.
#include "e2e/support/accessibility_bus.h"
#include "e2e/support/program_under_test.h"
#include "support/private_session_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;
const QString probeScript =
    QStringLiteral(TESSARINE_SOURCE_DIR "/tests/e2e/support/atspi_probe.py");

QByteArray pageOf(const QString& name) {
    const QByteArray n = name.toUtf8();
    return "<!doctype html><meta charset='utf-8'><title>" + n + "</title><h1>" + n +
           " heading</h1><p>Some text.</p><button>" + n + " button</button> <a href='/" + n +
           "/more'>" + n + " link</a>";
}

class SiteAccess : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (HasFatalFailure())
            return;
        // The bus's settings stay in memory: a reader's status set here is the test's alone.
        QProcessEnvironment env;
        env.insert("GSETTINGS_BACKEND", "memory");
        env.insert("HOME", m_home);
        env.insert("XDG_CONFIG_HOME", m_home + "/.config");
        ASSERT_TRUE(m_launcher.start(m_bus.address(), env)) << "package at-spi2-core";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bus().interface()->isServiceRegistered("org.a11y.Bus"); }, 10000));
    }

    void TearDown() override {
        m_programs.clear();
        m_launcher.stop();
        QDBusConnection::disconnectFromBus("site-access-test");
    }

    QDBusConnection bus() const {
        return QDBusConnection::connectToBus(m_bus.address(), "site-access-test");
    }

    // What a screen reader sets as it starts.
    void startReader() {
        QDBusMessage set = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                          "org.freedesktop.DBus.Properties", "Set");
        set << QString("org.a11y.Status") << QString("ScreenReaderEnabled")
            << QVariant::fromValue(QDBusVariant(true));
        const QDBusMessage answer = bus().call(set);
        ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    }

    QString install(const QString& name) {
        const QString folder = m_root.filePath(name);
        const QString exe = copyProgramFolder(folder, name + ".exe");
        m_server.answer("/" + name, pageOf(name));
        writeFile(folder + "/app_config.txt", m_server.url("/" + name).toUtf8());
        return exe;
    }

    RunningProgram& start(const QString& exe, QProcessEnvironment env = {}) {
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
        m_programs.push_back(startProgram(exe, m_home, m_root.path(), {}, env));
        return *m_programs.back();
    }

    // The tree of the application named `app`, every object of it, parents before children.
    std::vector<QJsonObject> nodesOf(const QString& app) const {
        QProcess python;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
        python.setProcessEnvironment(env);
        python.start("/usr/bin/python3", {probeScript, "tree", app});
        std::vector<QJsonObject> all;
        if (!python.waitForFinished(30000))
            return all;
        std::vector<QJsonObject> pending{
            QJsonDocument::fromJson(python.readAllStandardOutput()).object()};
        while (!pending.empty()) {
            const QJsonObject node = pending.back();
            pending.pop_back();
            all.push_back(node);
            for (const QJsonValue& child : node["children"].toArray())
                pending.push_back(child.toObject());
        }
        return all;
    }

    // The names and texts of the tree of the application named `app`, now.
    QStringList textsOf(const QString& app) const {
        QStringList texts;
        for (const QJsonObject& node : nodesOf(app))
            texts << node["name"].toString() << node["text"].toString();
        return texts;
    }

    // Whether the tree of `app` comes to hold every one of `expected` within `ms`.
    bool treeReads(const QString& app, const QStringList& expected, int ms = 30000) const {
        return QTest::qWaitFor(
            [&] {
                const QStringList texts = textsOf(app);
                for (const QString& e : expected)
                    if (!texts.contains(e))
                        return false;
                return true;
            },
            ms);
    }

    PrivateSessionBus m_bus;
    AccessibilityBus m_launcher;
    std::vector<std::unique_ptr<RunningProgram>> m_programs;
};

TEST_F(SiteAccess, TheReaderReadsThePageOfTheFirstAppAndOfASecondAppInItsEngine) {
    ASSERT_NO_FATAL_FAILURE(startReader());
    const QString mail = install("Mail");
    const QString chat = install("Chat");
    RunningProgram& host = start(mail);
    ASSERT_FALSE(waitForWindow("Mail", windowTimeoutMs).isEmpty())
        << host.standardError().toStdString();
    EXPECT_TRUE(treeReads("Mail", {"Mail heading", "Mail button", "Mail link"}))
        << textsOf("Mail").join(" | ").toStdString();

    // The second app opens in the first one's process: its page is in that application's tree.
    RunningProgram& later = start(chat);
    ASSERT_TRUE(later.process->waitForFinished(15000)) << "Chat runs an engine of its own";
    ASSERT_FALSE(waitForWindow("Chat", windowTimeoutMs).isEmpty());
    EXPECT_TRUE(treeReads("Mail", {"Chat heading", "Chat button", "Chat link"}))
        << textsOf("Mail").join(" | ").toStdString();
}

// The engine decides once per process whether its pages build a tree: an app started after the
// reader came on does not go to a host that started without one, and is read in its own engine.
TEST_F(SiteAccess, AnAppStartedAfterTheReaderCameOnIsReadToo) {
    const QString mail = install("Mail");
    const QString chat = install("Chat");
    RunningProgram& host = start(mail);
    ASSERT_FALSE(waitForWindow("Mail", windowTimeoutMs).isEmpty())
        << host.standardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(startReader());
    RunningProgram& later = start(chat);
    ASSERT_FALSE(waitForWindow("Chat", windowTimeoutMs).isEmpty())
        << later.standardError().toStdString();
    EXPECT_EQ(later.process->state(), QProcess::Running) << "Chat went to an engine without trees";
    EXPECT_TRUE(treeReads("Chat", {"Chat heading", "Chat button", "Chat link"}))
        << textsOf("Chat").join(" | ").toStdString();
}

TEST_F(SiteAccess, WithoutAReaderThePageBuildsNoTree) {
    const QString mail = install("Mail");
    RunningProgram& app = start(mail);
    ASSERT_FALSE(waitForWindow("Mail", windowTimeoutMs).isEmpty())
        << app.standardError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requests().contains("GET /Mail"); }, 20000));
    // Neither Qt nor the engine offers the page to a reader that is not there.
    EXPECT_FALSE(treeReads("Mail", {"Mail heading"}, 3000));
}

TEST_F(SiteAccess, OnAnArabicSystemThePagesFileChooserHasQtsArabicButtons) {
    ASSERT_NO_FATAL_FAILURE(startReader());
    const QString files = install("Files");
    m_server.answer("/Files", "<!doctype html><title>Files</title>"
                              "<input type='file' aria-label='Attachment' style='position: fixed; "
                              "left: 0; top: 0; width: 400px; height: 200px'>");
    QProcessEnvironment arabic;
    arabic.insert("LANG", "ar_EG.UTF-8");
    arabic.insert("LC_ALL", "");
    arabic.insert("LC_MESSAGES", "");
    RunningProgram& app = start(files, arabic);
    const QString window = waitForWindow("Files", windowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << app.standardError().toStdString();
    ASSERT_TRUE(treeReads("Files", {"Attachment"})) << textsOf("Files").join(" | ").toStdString();

    QTranslator qt;
    ASSERT_TRUE(
        qt.load(QStringLiteral("qtbase_ar"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "package qt6-translations-l10n";
    const QString open = qt.translate("QFileDialog", "&Open").remove('&');
    const QString cancel = qt.translate("QPlatformTheme", "Cancel");
    ASSERT_FALSE(open.isEmpty() || cancel.isEmpty() || open == "Open" || cancel == "Cancel");

    // A click on the field asks for a file.
    xdotool({"mousemove", "--window", window, "60", "60", "click", "1"});
    QStringList buttons;
    const bool shown = QTest::qWaitFor(
        [&] {
            buttons.clear();
            bool dialog = false;
            for (const QJsonObject& node : nodesOf("Files")) {
                dialog = dialog || node["name"].toString() == QStringLiteral("اختيار ملف");
                if (node["role"].toString() == "push button")
                    buttons << node["name"].toString();
            }
            return dialog && buttons.contains(open);
        },
        20000);
    EXPECT_TRUE(shown) << buttons.join(" | ").toStdString();
    EXPECT_TRUE(buttons.contains(cancel)) << buttons.join(" | ").toStdString();
}

} // namespace
