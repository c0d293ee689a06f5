// Where a site's downloads are saved: the Downloads folder, under a name no file there has.
// Real engine, local HTTP server.
#include "site/downloads/download_saver.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

TEST(DownloadNames, AreTakenOnDiskAndNeverThoseOfAnythingThere) {
    QTemporaryDir folder;
    for (const char* existing :
         {"report.pdf", "data.tar.gz", ".profile", "README", "a.txt", "a (1).txt"})
        QFile(folder.filePath(existing)).open(QIODevice::WriteOnly);
    QDir(folder.path()).mkdir("photos");
    QFile::link(folder.filePath("nowhere/at/all"), folder.filePath("dangling.txt"));
    const std::vector<std::pair<QString, QString>> cases{
        {"new.pdf", "new.pdf"},
        {"report.pdf", "report (1).pdf"},
        {"data.tar.gz", "data (1).tar.gz"},
        {".profile", ".profile (1)"},
        {"README", "README (1)"},
        {"a.txt", "a (2).txt"},
        {"photos", "photos (1)"},
        {"dangling.txt", "dangling (1).txt"},
        {"../../etc/passwd", "passwd"},
        {"", "download"},
        {"..", "download (1)"},
        // Taken by the first call: the same name a second time gets a name of its own.
        {"new.pdf", "new (1).pdf"},
    };
    for (const auto& [wanted, expected] : cases) {
        EXPECT_EQ(DownloadSaver::reserveFileName(folder.path(), wanted), expected)
            << wanted.toStdString();
        const QFileInfo taken(folder.filePath(expected));
        EXPECT_TRUE(taken.isFile() && !taken.isSymLink() && taken.size() == 0)
            << expected.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("nowhere"))) << "written through the link";
    // The six files there before, and one more for each name taken.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
              6 + qsizetype(cases.size()));

    // A name the file system refuses (longer than it takes) is not taken, and not tried further.
    EXPECT_EQ(DownloadSaver::reserveFileName(folder.path(), QString(300, 'x') + ".bin"),
              std::nullopt);
}

// The bytes of a download of `size` bytes, different for each `seed`.
QByteArray downloadBytes(char seed, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i % 7919);
    return bytes;
}

TEST(DownloadsOfOneName, FromTwoAppsAtOnceEndAsTwoFilesEachWithItsOwnBytes) {
    // Two apps, each its own profile and saver, in one engine as the engine host has them, both
    // saving into one Downloads folder (the second one's: HOME is the last fixture's).
    constexpr int size = 8 << 20; // long enough for the two to overlap
    struct App {
        TestHttpServer server;
        std::unique_ptr<SiteFixture> site;
        QByteArray bytes;
    };
    std::array<App, 2> apps;
    for (int i = 0; i < 2; ++i) {
        App& app = apps[i];
        app.bytes = downloadBytes(char('a' + i), size);
        HttpResponse file;
        file.body = app.bytes;
        file.contentType = "application/octet-stream";
        file.headers = {{"Content-Disposition", "attachment; filename=\"report.bin\""}};
        app.server.route("/report.bin", file);
        app.server.route("/", htmlPage("<!doctype html><title>Files</title>"
                                       "<a id='get' href='/report.bin'>report</a>"));
        app.site = std::make_unique<SiteFixture>();
        app.site->start(app.server.url("/"));
        ASSERT_TRUE(waitUntil([&] { return !app.site->titles.isEmpty(); }));
    }
    const QString downloads = apps[1].site->downloadsFolder();
    // Both in one turn of the event loop: the second is asked for before the first has a byte.
    for (App& app : apps)
        app.site->page()->runJavaScript("document.getElementById('get').click()");

    auto done = [&] {
        const QStringList names = QDir(downloads).entryList(QDir::Files);
        return names.size() == 2 &&
               std::all_of(names.begin(), names.end(), [&](const QString& name) {
                   return !name.endsWith(".download") &&
                          QFileInfo(downloads + "/" + name).size() == size;
               });
    };
    ASSERT_TRUE(waitUntil(done, 30000))
        << QDir(downloads).entryList(QDir::Files).join('|').toStdString();
    QStringList names = QDir(downloads).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, QStringList({"report (1).bin", "report.bin"}));
    QSet<QByteArray> contents;
    for (const QString& name : names) {
        QFile file(downloads + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents.insert(file.readAll());
    }
    EXPECT_EQ(contents, QSet<QByteArray>({apps[0].bytes, apps[1].bytes}));
}

TEST(DownloadsThatDoNotEnd, TakeTheirNameAwayWithThem) {
    // Cancelled as soon as it is asked for, or cut short by the server: no empty file is left.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "cut short");
        TestHttpServer server;
        HttpResponse file;
        file.body = "only the beginning";
        file.declaredLength = cancelled ? -1 : 100000;
        file.contentType = "application/octet-stream";
        file.headers = {{"Content-Disposition", "attachment; filename=\"report.bin\""}};
        server.route("/report.bin", file);
        server.route("/", htmlPage("<!doctype html><title>Files</title>"
                                   "<a id='get' href='/report.bin'>report</a>"));
        SiteFixture site;
        site.start(server.url("/"));
        ASSERT_TRUE(waitUntil([&] { return !site.titles.isEmpty(); }));
        // The last request (the engine asks again when it resumes a download cut short), after
        // the saver's own handler, which took the name.
        QPointer<QWebEngineDownloadRequest> asked;
        bool taken = false;
        QObject::connect(site.page()->profile(), &QWebEngineProfile::downloadRequested,
                         [&](QWebEngineDownloadRequest* download) {
                             asked = download;
                             taken = QFileInfo::exists(site.downloadsFolder() + "/report.bin");
                             if (cancelled)
                                 download->cancel();
                         });
        site.page()->runJavaScript("document.getElementById('get').click()");
        const auto end = cancelled ? QWebEngineDownloadRequest::DownloadCancelled
                                   : QWebEngineDownloadRequest::DownloadInterrupted;
        ASSERT_TRUE(waitUntil([&] { return asked && asked->state() == end; }, 15000));
        EXPECT_TRUE(taken) << "the name was not taken before the engine wrote";
        const auto left = [&] {
            return QDir(site.downloadsFolder()).entryList(QDir::Files | QDir::Hidden);
        };
        EXPECT_TRUE(waitUntil([&] { return left().isEmpty(); })) << left().join('|').toStdString();
    }
}

TEST_F(Browsing, DownloadsGoToTheDownloadsFolderUnderANewNameAndThePageStays) {
    const QString downloads = site.homeFolder() + "/Downloads";
    QDir().mkpath(downloads);
    QFile old(downloads + "/report.txt");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    auto content = [&](const QString& name) {
        QFile f(downloads + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    site.click("#download");
    ASSERT_TRUE(waitUntil([&] { return content("report (1).txt") == "fresh"; }));
    site.click("#download");
    ASSERT_TRUE(waitUntil([&] { return content("report (2).txt") == "fresh"; }));
    EXPECT_EQ(content("report.txt"), "old");
    QTest::qWait(500);
    EXPECT_EQ(site.page()->url(), server.url("/")); // no offline page for a download
    EXPECT_EQ(site.titles.size(), 1);
}

} // namespace
