// The built program in site mode as a real process: a mail link reaches the system's opener (a
// stand-in xdg-open first in PATH that writes down what it was given), and an address that cannot
// be loaded shows the offline page instead of a blank window.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int windowTimeoutMs = 30000;

class SiteApp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"))
            << "these tests start the program on a display: run them under xvfb-run";
        ASSERT_TRUE(m_root.isValid());
        m_home = m_root.filePath("home");
        QDir().mkpath(m_home);
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_root;
    QString m_home;
    RecordingHttpServer m_server;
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
    m_server.setBody("<!doctype html><title>Mail</title><a id=mail style='position:fixed;inset:0'"
                     " href='mailto:shop@example.org?subject=Order%201'>mail</a>");

    const QString folder = m_root.filePath("Shop");
    const QString exe = copyProgramFolder(folder, "Shop.exe");
    writeFile(folder + "/app_config.txt", m_server.url("/").toUtf8());
    QProcessEnvironment extra;
    extra.insert("PATH", bin + ":" + qEnvironmentVariable("PATH"));
    auto program = startProgram(exe, m_home, m_root.path(), extra);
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
    auto program = startProgram(exe, m_home, m_root.path());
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

    // The offline page's heading and icon are dark blue; a blank window has no such pixel.
    const auto showsOfflinePage = [&] {
        QImage image;
        try {
            image = windowImage(window);
        } catch (const std::exception&) {
            return false; // the window is still being mapped: try again
        }
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - 0x15) < 24 && std::abs(c.green() - 0x65) < 24 &&
                    std::abs(c.blue() - 0xC0) < 24)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(showsOfflinePage, windowTimeoutMs)) << "the window stays blank";
}

} // namespace
