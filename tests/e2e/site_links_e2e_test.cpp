// The built program in site mode as a real process: a mail link reaches the system's opener (a
// stand-in xdg-open first in PATH that writes down what it was given), and an address that cannot
// be loaded shows the offline page instead of a blank window (seen through the engine's debugging
// interface, which lists the page the window shows).
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

class SiteApp : public ProgramOnDisplay {
protected:
};

TEST_F(SiteApp, AMailLinkIsHandedToTheSystemsOpener) {
    // Stand-ins for the desktop's openers: each writes its name and arguments to a file.
    const QString bin = m_root.filePath("bin");
    const QString record = m_root.filePath("opened.txt");
    QDir().mkpath(bin);
    for (const char* name : {"xdg-open", "xdg-email"}) {
        const QString script = bin + "/" + name;
        writeFile(script, "#!/bin/sh\nprintf '%s %s\\n' \"" + QByteArray(name) + "\" \"$*\" >> '" +
                              record.toUtf8() + "'\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    }
    // The whole window is the link.
    m_server.answerWith(
        "<!doctype html><title>Mail</title><a id=mail style='position:fixed;inset:0'"
        " href='mailto:shop@example.org?subject=Order%201'>mail</a>");

    const QString folder = m_root.filePath("Shop");
    const QString exe = copyProgramFolder(folder, "Shop.exe");
    writeFile(folder + "/app_config.txt", m_server.url("/").toUtf8());
    QProcessEnvironment extra;
    extra.insert("PATH", bin + ":" + qEnvironmentVariable("PATH"));
    auto program = startProgram(exe, m_home, m_root.path(), {}, extra);
    const QString window = waitForWindow("Shop", windowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << program->standardError().toStdString();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_server.requests().contains("GET /"); }, windowTimeoutMs));

    // Clicked until the opener has been called: the page may still be drawing its first frame.
    // The window is centred on the screen, so the screen's centre is inside the link.
    const bool opened = QTest::qWaitFor(
        [&] {
            QProcess::execute("xdotool", {"mousemove", "720", "450"});
            QProcess::execute("xdotool", {"click", "1"});
            return QTest::qWaitFor([&] { return !readFile(record).isEmpty(); }, 1500);
        },
        windowTimeoutMs);
    // The pointer leaves the window: left over a link, it kept later window captures waiting.
    QProcess::execute("xdotool", {"mousemove", "0", "0"});
    ASSERT_TRUE(opened) << program->standardError().toStdString();
    QTest::qWait(1000);
    const QString calls = QString::fromUtf8(readFile(record));
    EXPECT_TRUE(calls.contains("mailto:shop@example.org?subject=Order%201")) << calls.toStdString();
    EXPECT_EQ(calls.count('\n'), calls.count("mailto:")) << calls.toStdString();
    EXPECT_EQ(m_server.requests().count("GET /"), 1) << "the page was loaded again";
}

TEST_F(SiteApp, AnAddressThatCannotBeLoadedShowsTheOfflinePageAndNamesTheAddress) {
    const QString folder = m_root.filePath("Bad");
    const QString exe = copyProgramFolder(folder, "Bad.exe");
    writeFile(folder + "/app_config.txt", "http://[::1\n");
    QProcessEnvironment extra;
    const quint16 debugPort = freePort();
    extra.insert("QTWEBENGINE_REMOTE_DEBUGGING", QString::number(debugPort));
    auto program = startProgram(exe, m_home, m_root.path(), {}, extra);
    const QString window = waitForWindow("Bad", windowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << program->standardError().toStdString();

    QString errors;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            errors += QString::fromUtf8(program->process->readAllStandardError());
            return errors.contains("The site address cannot be opened: http://[::1\n");
        },
        windowTimeoutMs))
        << errors.toStdString();

    // What the window shows, as the engine's debugging interface lists it: the offline page.
    bool shown = false;
    QString pages;
    QNetworkAccessManager network;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QNetworkReply* reply = network.get(
                QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json").arg(debugPort))));
            (void)QTest::qWaitFor([&] { return reply->isFinished(); }, 5000);
            pages = QString::fromUtf8(reply->readAll());
            reply->deleteLater();
            for (const QJsonValue& page : QJsonDocument::fromJson(pages.toUtf8()).array()) {
                const QJsonObject o = page.toObject();
                shown = shown ||
                        (o.value("type").toString() == "page" &&
                         o.value("url").toString().startsWith("data:text/html") &&
                         o.value("url").toString().contains("reason=address") &&
                         o.value("title").toString() == QStringLiteral("تعذّر الوصول إلى الموقع"));
            }
            return shown;
        },
        windowTimeoutMs))
        << "the window does not show the offline page: " << pages.toStdString();
}

} // namespace
