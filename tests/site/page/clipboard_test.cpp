// The clipboard from a page: a "Copy" button writes to the real clipboard, and a page never reads
// it. Real engine, local HTTP server, real mouse clicks, the application's clipboard read back.
#include "site/support/page_fixtures.h"
#include "support/wait_until.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

const QByteArray copyPage =
    "<!doctype html><title>Share</title>"
    "<button id='copy' style='width:200px;height:60px' onclick=\"navigator.clipboard"
    ".writeText('https://example.test/share/42').then(() => document.title = 'copied',"
    " e => document.title = 'refused: ' + e.name)\">Copy link</button>"
    "<button id='read' style='width:200px;height:60px' onclick=\"navigator.clipboard"
    ".readText().then(t => document.title = 'read: ' + t, e => document.title = 'refused: ' +"
    " e.name)\">Paste</button>"
    "<textarea id='field'></textarea>";

struct Clipboard : OnePage {
    Clipboard()
        : OnePage(copyPage) {}
};

TEST_F(Clipboard, ACopyButtonWritesToTheClipboard) {
    QGuiApplication::clipboard()->setText("what was there before");
    site.click("#copy");
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() != "Share"; }));
    EXPECT_EQ(site.page()->title(), "copied");
    EXPECT_TRUE(waitUntil([] {
        return QGuiApplication::clipboard()->text() == "https://example.test/share/42";
    })) << QGuiApplication::clipboard()->text().toStdString();
}

TEST_F(Clipboard, APageNeverReadsIt) {
    QGuiApplication::clipboard()->setText("a password copied elsewhere");
    site.click("#read");
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() != "Share"; }));
    EXPECT_EQ(site.page()->title(), "refused: NotAllowedError");
    // Nor through the paste command.
    EXPECT_EQ(site.evaluate("document.querySelector('#field').focus();"
                            " [document.execCommand('paste'),"
                            " document.querySelector('#field').value].join('|')"),
              "false|");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a password copied elsewhere");
}

} // namespace
