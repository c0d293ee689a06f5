// A page's file field opens the file dialog in the user's home folder, never among the program's
// own files. Real engine, local HTTP server, real clicks.
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

// The input is sized so that a click lands on it, and picking a file writes its name into the
// title; a title still reading "Upload" therefore means the engine was given no file.
const QByteArray uploadPage = "<!doctype html><title>Upload</title>"
                              "<input type='file' id='file' style='width:300px;height:60px'"
                              " onchange=\"document.title = 'picked: ' + this.files[0].name\">";

struct FileChooserTest : OnePage {
    FileChooserTest()
        : OnePage(uploadPage) {}
};

TEST_F(FileChooserTest, OpensRightToLeftInTheUsersHomeFolder) {
    QString openedIn;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // A repeating 200 ms timer looks for every visible file dialog, records the folder it opened
    // in and its layout direction, then rejects it; because the timer keeps firing, a dialog that
    // appears later is caught too.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QFileDialog* dialog : visibleTopLevels<QFileDialog>()) {
            openedIn = dialog->directory().absolutePath();
            direction = dialog->layoutDirection();
            static_cast<QDialog*>(dialog)->reject();
        }
    });
    answer.start(200);
    site.click("#file");
    ASSERT_TRUE(waitUntil([&] { return !openedIn.isEmpty(); }));
    EXPECT_EQ(openedIn, QDir(site.homeFolder()).absolutePath());
    EXPECT_EQ(direction, Qt::RightToLeft);
    // The 300 ms pause gives a late change event time to alter the title before the title is
    // checked.
    QTest::qWait(300);
    EXPECT_EQ(site.page()->title(), "Upload") << "cancelled: no file";
}

} // namespace
