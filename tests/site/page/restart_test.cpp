// The real program, started twice from an installed-app folder: what a site stores in its
// cookies (session cookies included) is there again after the restart.
#include "site/support/http_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Copies the built program and its data folder into a temporary app folder under the name
// Shop.exe, with a private home folder, so each run stores its profile there.
class InstalledApp final {
public:
    InstalledApp() {
        const QString app = QStringLiteral(TESSARINE_APP_DIR);
        m_folder = m_temp.filePath("VeltoApps/Shop");
        QDir().mkpath(m_folder);
        std::filesystem::copy(std::filesystem::path((app + "/data").toStdString()),
                              std::filesystem::path((m_folder + "/data").toStdString()),
                              std::filesystem::copy_options::recursive);
        // The copy is named after the app, and the test expects a profile named Shop.
        QFile::copy(app + "/Tessarine.exe", m_folder + "/Shop.exe");
        m_home = m_temp.filePath("home");
        QDir().mkpath(m_home);
    }

    // Writes the site address as the single line of app_config.txt next to the program. It must be
    // called before start().
    void configure(const QUrl& site) {
        QFile config(m_folder + "/app_config.txt");
        config.open(QIODevice::WriteOnly);
        config.write(site.toString().toUtf8() + "\n");
    }

    // Points HOME, the XDG folders and LOCALAPPDATA at the temporary home, so profile data and
    // cookies never touch the real user's folders. The Qt platform comes from TESSARINE_TEST_QPA,
    // or is offscreen when that is unset.
    void start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home);
        env.insert("XDG_DATA_HOME", m_home + "/.local/share");
        env.insert("XDG_CACHE_HOME", m_home + "/.cache");
        env.insert("XDG_CONFIG_HOME", m_home + "/.config");
        env.insert("LOCALAPPDATA", m_home + "/AppData/Local");
        const QByteArray qpa = qgetenv("TESSARINE_TEST_QPA");
        env.insert("QT_QPA_PLATFORM",
                   qpa.isEmpty() ? QStringLiteral("offscreen") : QString::fromLatin1(qpa));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(m_folder + "/Shop.exe", {});
        ASSERT_TRUE(m_process.waitForStarted(10000));
    }

    // Asks the process to end, and kills it only if it has not finished within 20 s.
    void stop() {
        m_process.terminate();
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Follows XDG_DATA_HOME as set in start(), so it only points at the real store for a started
    // app.
    QString cookieDatabase() const {
        return m_home + "/.local/share/Veltorum/Tessarine/WebProfiles/Shop/Cookies";
    }

    // Stops a still-running program before the temporary folder it runs from is removed.
    ~InstalledApp() {
        if (m_process.state() != QProcess::NotRunning)
            stop();
    }

private:
    QTemporaryDir m_temp;
    QString m_folder;
    QString m_home;
    QProcess m_process;
};

// Returns false when the file cannot be opened, for example before the engine has created it.
bool fileContains(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
}

TEST(SiteRestart, ASessionCookieIsSentAgainAfterTheProgramIsRestarted) {
    if (!QFile::exists(QStringLiteral(TESSARINE_APP_DIR "/Tessarine.exe")))
        GTEST_SKIP() << "the program is not built";
    TestHttpServer server;
    HttpResponse home;
    home.body = "<title>Shop</title><p>welcome</p>";
    home.headers = {
        {"Set-Cookie",
         "tessarine_session=remembered; Path=/; HttpOnly"}}; // no expiry: a session cookie
    server.route("/", home);

    InstalledApp app;
    app.configure(server.url("/"));
    app.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("/") == 1; }, 60000));
    // The first run has nothing stored, so its request carries no cookie.
    EXPECT_TRUE(server.requests().front().cookie.isEmpty());
    // The engine writes its cookie store in batches; the cookie must reach the disk at all.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fileContains(app.cookieDatabase(), "tessarine_session"); }, 90000));
    // Stopping only after the cookie is on disk, so the restart tests restoring it rather than a
    // write the stop cut short.
    app.stop();

    app.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count("/") == 2; }, 60000));
    // After the restart the session cookie, which has no expiry, is sent again unchanged.
    EXPECT_EQ(server.requests().back().cookie, "tessarine_session=remembered");
    app.stop();
}

} // namespace
