// What becomes of a site's downloads: plain names inside the Downloads folder, a desktop notice
// when one ends, and a question before a page fills the folder on its own. Real engine, local
// HTTP server, a session bus of the test's own with a notification service on it.
#include "site/downloads/automatic_download_guard.h"
#include "site/downloads/download_file_name.h"
#include "site/downloads/download_notices.h"
#include "site/support/http_server.h"
#include "site/support/site_fixture.h"
#include "support/private_session_bus.h"
#include "support/test_notification_server.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Each pair is a name as a site sends it and the name plain() must give. The cases expect folder
// parts of either slash kind to go, leading dots and trailing spaces and dots to be trimmed,
// direction marks and control characters to be removed, and reserved punctuation to become
// underscores. Arabic letters and inner spaces stay, and a name with nothing left becomes empty.
TEST(DownloadFileNames, AreMadePlain) {
    const std::vector<std::pair<QString, QString>> cases{
        {"report.pdf", "report.pdf"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"/etc/cron.d/job", "job"},
        {"C:\\Users\\x\\evil.exe", "evil.exe"},
        {QString::fromUtf16(u"photo\u202Egpj.exe"), "photogpj.exe"},
        {QString::fromUtf16(u"\u2066a\u2069\u200Eb\u200F\u202Ac\u202B\u202C\u202Dd\u061C.txt"),
         "abcd.txt"},
        {QString::fromUtf16(u"tab\there\nnew\u0085line\u009F\u007F.txt"), "tabherenewline.txt"},
        {".bashrc", "bashrc"},
        {"...hidden.txt", "hidden.txt"},
        {"  name.txt . ", "name.txt"},
        {"a<b>c:d\"e|f?g*.txt", "a_b_c_d_e_f_g_.txt"},
        {QString::fromUtf16(u"تقرير الشهر.pdf"), QString::fromUtf16(u"تقرير الشهر.pdf")},
        {"..", ""},
        {"dir/", ""},
        {QString::fromUtf16(u"\u202E"), ""},
    };
    // The site's name is streamed into the failure message so a mismatch says which case broke.
    for (const auto& [fromSite, expected] : cases)
        EXPECT_EQ(downloadname::plain(fromSite), expected) << fromSite.toStdString();
}

TEST(DownloadFileNames, TooLongOnesAreCutKeepingTheirExtension) {
    const QString arabic = QString::fromUtf16(u"تقرير");     // 10 bytes
    const QString accented = QString::fromUtf16(u"e\u0301"); // e and its accent: one character
    struct Case {
        QString name;
        QString expectedEnd; // the name's end after the cut
    };
    // The accented case expects the cut not to split a letter from its accent. The ". . ." case
    // has dots inside the stem, yet only ".zip" counts as the end. In the last case the
    // 41-character suffix is not taken as an extension, so the cut ends inside the run of 'e'.
    const std::vector<Case> cases{
        {QString(300, 'a') + ".pdf", ".pdf"},
        {arabic.repeated(40) + ".docx", ".docx"},
        {QString(300, 'b') + ".tar.gz", ".tar.gz"},
        {accented.repeated(150) + ".txt", accented + ".txt"},
        {QString(150, 'c') + ". . ." + QString(150, 'd') + ".zip", ".zip"},
        {QString(300, 'e') + "." + QString(40, 'x'), "e"}, // no extension that long
    };
    for (const Case& c : cases) {
        const QString cut = downloadname::fitted(c.name);
        // Together with the next check, this bounds the cut from both sides: at most maxNameBytes,
        // and more than maxNameBytes - 12. The cut may give back only a few bytes to keep whole
        // characters, such as the 2-byte Arabic letters or the accent pair, and must not trim far
        // below the limit.
        EXPECT_LE(cut.toUtf8().size(), downloadname::maxNameBytes) << c.name.toStdString();
        EXPECT_GT(cut.toUtf8().size(), downloadname::maxNameBytes - 12) << c.name.toStdString();
        EXPECT_TRUE(cut.endsWith(c.expectedEnd)) << cut.toStdString();
        // Everything before the kept end must be the original's own beginning, so the cut only
        // removes from the end of the stem and adds nothing of its own.
        EXPECT_TRUE(c.name.startsWith(cut.left(cut.size() - c.expectedEnd.size())))
            << cut.toStdString();
    }
    // Short names stay as they are.
    EXPECT_EQ(downloadname::fitted("report.pdf"), "report.pdf");
    // Five Arabic letters are 10 bytes, plus 4 for ".pdf" makes 14, far under the limit, so the
    // name comes back unchanged.
    EXPECT_EQ(downloadname::fitted(arabic + ".pdf"), arabic + ".pdf");
}

// The octet-stream type and the given Content-Disposition make the engine treat the response as a
// download. The body defaults to "content".
HttpResponse attachment(const QByteArray& disposition, const QByteArray& body = "content") {
    HttpResponse r;
    r.body = body;
    r.contentType = "application/octet-stream";
    r.headers = {{"Content-Disposition", disposition}};
    return r;
}

// Only the body is set; everything else keeps HttpResponse's defaults.
HttpResponse htmlPage(const QByteArray& body) {
    HttpResponse r;
    r.body = body;
    return r;
}

// The parent folders are made first so the open can succeed. A failed ASSERT here returns from
// this helper only, not from the test that called it.
void writeFileFor(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden files are included so a dotted name saved as-is would still be counted. Only files are
// listed, and the list is sorted so comparisons don't depend on the directory's order.
QStringList filesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// Members are built in declaration order, so the session bus and the notification server on its
// address exist before the site fixture is made.
struct Downloads : ::testing::Test {
    PrivateSessionBus& bus = PrivateSessionBus::forThisProgram();
    TestNotificationServer desktop{bus.address()};
    TestHttpServer server;
    SiteFixture site;

    // The first title is taken as the page having loaded. The window is then activated and awaited
    // so the clicks that follow go to an active window.
    void start(const QString& path) {
        site.start(server.url(path));
        ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
        site.state()->root()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(site.state()->root()));
    }

    // A page of links, each a download of `route` and named after it.
    void startWithLinks(const QStringList& routes) {
        // Each link gets a fixed block box so it has an area to click. For routes {"/a", "/b"} the
        // page holds link l0 to /a and link l1 to /b.
        QByteArray page = "<!DOCTYPE html><title>Files</title><style>a { display: block; "
                          "width: 300px; height: 30px; }</style>";
        for (int i = 0; i < routes.size(); ++i)
            page += "<a id=\"l" + QByteArray::number(i) + "\" href=\"" + routes[i].toUtf8() +
                    "\">file</a>";
        server.route("/", htmlPage(page));
        start("/");
    }
};

TEST_F(Downloads, AFinishedDownloadIsToldAndItsNoticeOpensTheFolder) {
    server.route("/report", attachment("attachment; filename=\"report.txt\""));
    startWithLinks({"/report"});
    // Nothing is launched before the notice is clicked. Clicking it must open the downloads folder
    // as a file URL.
    site.click("#l0");
    ASSERT_TRUE(waitUntil([&] { return desktop.notices.size() == 1; }));
    const ReceivedNotice notice = desktop.notices.front();
    EXPECT_EQ(notice.title, DownloadNotices::finishedTitle());
    EXPECT_EQ(notice.body, "report.txt");
    EXPECT_TRUE(QFile::exists(site.downloadsFolder() + "/report.txt"));
    EXPECT_TRUE(site.launched.isEmpty());

    desktop.click(notice.id);
    ASSERT_TRUE(waitUntil([&] { return !site.launched.isEmpty(); }));
    EXPECT_EQ(site.launched, QStringList{QUrl::fromLocalFile(site.downloadsFolder()).toString()});
}

TEST_F(Downloads, ADownloadCutShortIsToldAsFailed) {
    HttpResponse cut = attachment("attachment; filename=\"big.bin\"", "only the beginning");
    // The declared length is far beyond the short body, so the transfer ends before the promised
    // size and counts as cut short.
    cut.declaredLength = 100000;
    server.route("/big", cut);
    startWithLinks({"/big"});
    site.click("#l0");
    ASSERT_TRUE(waitUntil([&] { return desktop.notices.size() == 1; }));
    const ReceivedNotice notice = desktop.notices.front();
    EXPECT_TRUE(notice.title.startsWith(QStringLiteral("❌ تعذّر التنزيل")))
        << notice.title.toStdString();
    EXPECT_EQ(notice.body, "big.bin");
    desktop.click(notice.id);
    // This gives a wrongly started launch time to show up before the check that nothing was
    // launched.
    QTest::qWait(300);
    EXPECT_TRUE(site.launched.isEmpty()); // nothing to open
}

TEST_F(Downloads, NamesFromTheSiteStayPlainAndInsideTheDownloadsFolder) {
    const QString outside = site.homeFolder() + "/outside.txt";
    server.route("/up", attachment("attachment; filename=\"../../outside.txt\""));
    server.route("/absolute", attachment(("attachment; filename=\"" + outside + "\"").toUtf8()));
    server.route("/override", attachment("attachment; filename*=UTF-8''photo%E2%80%AEgpj.exe"));
    server.route("/hidden", attachment("attachment; filename=\".profile\""));
    const QStringList routes{"/up", "/absolute", "/override", "/hidden"};
    startWithLinks(routes);
    // Each click waits for its own notice, so the folder is listed only after all four downloads
    // have ended.
    for (int i = 0; i < routes.size(); ++i) {
        site.click(QStringLiteral("#l%1").arg(i));
        ASSERT_TRUE(waitUntil([&] { return desktop.notices.size() == size_t(i + 1); }))
            << routes[i].toStdString();
    }
    const QStringList saved = filesIn(site.downloadsFolder());
    EXPECT_EQ(saved.size(), routes.size()) << saved.join('|').toStdString();
    for (const QString& name : saved) {
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
        // Each saved name must already be plain: running it through plain() again changes nothing.
        EXPECT_EQ(downloadname::plain(name), name) << name.toStdString();
    }
    // Both "/up" and "/absolute" reduce to outside.txt, yet four files are expected. The second
    // one must therefore be saved under some other name, and only one is checked here by its exact
    // name.
    EXPECT_TRUE(saved.contains("outside.txt")) << saved.join('|').toStdString();
    EXPECT_TRUE(saved.contains("profile")) << saved.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(outside));
    // The whole home folder is walked, hidden files and subfolders included. Every outside.txt
    // found must sit directly in the downloads folder.
    QDirIterator everywhere(site.homeFolder(), QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
    while (everywhere.hasNext()) {
        const QString path = everywhere.next();
        if (path.endsWith("outside.txt")) {
            EXPECT_EQ(QFileInfo(path).path(), site.downloadsFolder());
        }
    }
}

TEST_F(Downloads, ANameLongerThanTheFileSystemTakesIsShortenedKeepingItsExtension) {
    // Each repeat is 10 Arabic letters of 2 bytes plus 2 hyphens, 22 bytes. Twenty repeats and
    // ".pdf" make 444 bytes. The name is sent as a percent-encoded UTF-8 filename* parameter.
    const QByteArray longName = QString::fromUtf16(u"تقرير-الشهر-").repeated(20).toUtf8() + ".pdf";
    server.route("/long", attachment("attachment; filename*=UTF-8''" +
                                     QUrl::toPercentEncoding(QString::fromUtf8(longName))));
    startWithLinks({"/long"});
    site.click("#l0");
    ASSERT_TRUE(waitUntil([&] { return desktop.notices.size() == 1; }));
    EXPECT_EQ(desktop.notices.front().title, DownloadNotices::finishedTitle())
        << desktop.notices.front().title.toStdString();
    const QStringList saved = filesIn(site.downloadsFolder());
    ASSERT_EQ(saved.size(), 1) << saved.join('|').toStdString();
    EXPECT_TRUE(saved.front().endsWith(".pdf")) << saved.front().toStdString();
    EXPECT_LE(saved.front().toUtf8().size(), downloadname::maxNameBytes);
    // chopped(4) drops ".pdf". The rest must be the start of the name the site sent.
    EXPECT_TRUE(QString::fromUtf8(longName).startsWith(saved.front().chopped(4)));
}

TEST_F(Downloads, ADownloadsFolderThatIsAFileIsToldAndThatFileIsLeftAlone) {
    // The downloads folder's own path is made a regular file, so the download has no folder to
    // land in.
    writeFileFor(site.downloadsFolder(), "not a folder");
    server.route("/report", attachment("attachment; filename=\"report.txt\""));
    startWithLinks({"/report"});
    site.click("#l0");
    ASSERT_TRUE(waitUntil([&] { return desktop.notices.size() == 1; }))
        << "the failed download was not told";
    EXPECT_EQ(desktop.notices.front().title, DownloadNotices::noFolderTitle());
    EXPECT_EQ(desktop.notices.front().body, "report.txt");
    QFile file(site.downloadsFolder());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file standing in the folder's place keeps exactly its content; the download did not
    // write over it.
    EXPECT_EQ(file.readAll(), "not a folder");
}

struct BurstCase {
    const char* answer;
    // The file count after the answer must lie between fewestFiles and mostFiles.
    qsizetype fewestFiles; // after the answer
    qsizetype mostFiles;
};

TEST_F(Downloads, ABurstOfAutomaticDownloadsAsksBeforeTheSecondFile) {
    // Allowed, the downloads after the question land too; how many of the 19 the engine gets to
    // (ten here) is the engine's own affair.
    for (const BurstCase& c : {BurstCase{"الرفض", 1, 1}, BurstCase{"السماح", 2, 19}}) {
        // Each answer gets a new server and a new site fixture, so no answer or file carries over
        // to the other case. The page clicks 19 download links while it loads.
        SCOPED_TRACE(c.answer);
        TestHttpServer burstServer;
        burstServer.route("/file", attachment("attachment; filename=\"file.txt\""));
        burstServer.route("/", htmlPage(R"html(<!DOCTYPE html><title>Burst</title><body><script>
for (let i = 0; i < 19; i++) {
  const a = document.createElement('a');
  a.href = '/file?n=' + i;
  a.download = 'file.txt';
  document.body.appendChild(a);
  a.click();
}
</script>)html"));
        SiteFixture burst;
        // The question is modal and holds the download's signal: answer from a timer.
        int filesWhenAsked = -1;
        QString question;
        QTimer answerer;
        // The timer still fires while the modal box runs its own loop. Each tick looks for a
        // visible QMessageBox among the top-level windows.
        answerer.setInterval(50);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                // A download under way is its name taken and the engine's file beside it.
                filesWhenAsked = int(filesIn(burst.downloadsFolder())
                                         .filter(QRegularExpression("^(?!.*\\.download$)"))
                                         .size());
                question = box->text();
                // Only the button whose text is this case's answer is clicked.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == QString::fromUtf8(c.answer))
                        b->click();
            }
        });
        answerer.start();
        burst.start(burstServer.url("/"));
        ASSERT_TRUE(waitUntil([&] { return filesWhenAsked >= 0; })) << "the user was never asked";
        auto files = [&] { return filesIn(burst.downloadsFolder()).size(); };
        EXPECT_TRUE(waitUntil([&] { return files() >= c.fewestFiles; }));
        // The pause gives the remaining downloads time to land before the upper bound is checked.
        QTest::qWait(2000);
        EXPECT_GE(files(), c.fewestFiles);
        EXPECT_LE(files(), c.mostFiles) << burstServer.count("/file") << " requests";
        // At most one finished file may exist when the question shows, so the question comes
        // before the second file.
        EXPECT_LE(filesWhenAsked, 1);
        EXPECT_EQ(question, AutomaticDownloadGuard::question(QStringLiteral("127.0.0.1:%1")
                                                                 .arg(burstServer.url("/").port())
                                                                 .prepend("http://")));
    }
}

} // namespace
