// Where a site's downloads are saved: the Downloads folder, under a name no file there has.
// Real engine, local HTTP server.
#include "site/downloads/download_saver.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

TEST(DownloadNames, AreNeverTheNameOfAFileThereOrOfADownloadUnderWay) {
    QTemporaryDir folder;
    for (const char* existing :
         {"report.pdf", "data.tar.gz", ".profile", "README", "a.txt", "a (1).txt"})
        QFile(folder.filePath(existing)).open(QIODevice::WriteOnly);
    const QSet<QString> reserved{"b.txt", "b (1).txt"};
    const std::vector<std::pair<QString, QString>> cases{
        {"new.pdf", "new.pdf"},
        {"report.pdf", "report (1).pdf"},
        {"data.tar.gz", "data (1).tar.gz"},
        {".profile", ".profile (1)"},
        {"README", "README (1)"},
        {"a.txt", "a (2).txt"},
        {"b.txt", "b (2).txt"},
        {"../../etc/passwd", "passwd"},
        {"", "download"},
        {"..", "download"},
    };
    for (const auto& [wanted, expected] : cases)
        EXPECT_EQ(DownloadSaver::uniqueFileName(folder.path(), wanted, reserved), expected)
            << wanted.toStdString();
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
