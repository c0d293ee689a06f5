// The page's own keys first: a key of the program that a page may want (find, print, reload, zoom,
// full screen) reaches the page first, and the program's action runs only when the page left it
// alone; the keys that lead out of a page stay the program's. Real engine, local HTTP server,
// real key events into the page.
#include "site/page/find_bar.h"
#include "site/page/page_keys.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A page that tells which keys it saw and, while `block` is set, takes every key but F12 (the
// test's probe) with preventDefault(), as a web editor with its own find and print does.
const QByteArray keysPage = R"html(<!DOCTYPE html><title>Keys</title><p>keys</p>
<div id="full" style="height: 60px; background: #09f" onclick="this.requestFullscreen()"></div>
<script>
window.seen = []; window.block = false;
document.addEventListener('keydown', e => {
  seen.push(e.key);
  if (block && e.key !== 'F12') e.preventDefault();
});
</script>)html";

struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* pageKey; // KeyboardEvent.key as the page sees it
};

const Case cases[] = {
    {"Ctrl+F", Qt::Key_F, Qt::ControlModifier, "f"},
    {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, "p"},
    {"F5", Qt::Key_F5, Qt::NoModifier, "F5"},
    {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, "r"},
    {"Ctrl+plus", Qt::Key_Plus, Qt::ControlModifier, "+"},
    {"Ctrl+minus", Qt::Key_Minus, Qt::ControlModifier, "-"},
    {"F11", Qt::Key_F11, Qt::NoModifier, "F11"},
};

struct PageKeysFirst : OnePage {
    PageKeysFirst()
        : OnePage(keysPage) {}

    QObject probe;
    int probed = 0;

    void SetUp() override {
        OnePage::SetUp();
        // F12, pressed after a key, comes back to the program after that key's answer.
        PageKeys::of(site.webView())->bind({QKeySequence(Qt::Key_F12)}, &probe, [this] {
            ++probed;
        });
    }

    // Presses the key in the page and returns once the page has answered it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        const int before = probed;
        QTest::keyClick(renderWidget(), key, modifiers);
        QTest::keyClick(renderWidget(), Qt::Key_F12);
        ASSERT_TRUE(waitUntil([&] { return probed > before; })) << "the probe key never came back";
    }

    bool pageSaw(const char* key) {
        return site.evaluate(QStringLiteral("seen.includes('%1')").arg(key)).toBool();
    }

    FindBar* findBar() {
        FindBar* bar = site.webView()->findChild<FindBar*>();
        return bar && bar->isVisible() ? bar : nullptr;
    }

    // Whether the program's action for the case has happened, since `requests` requests of "/".
    bool happened(const Case& c, qsizetype requests) {
        const QString name = c.name;
        if (name == "Ctrl+F")
            return findBar() != nullptr;
        if (name == "Ctrl+P")
            return !visibleTopLevels<QPrintPreviewDialog>().isEmpty();
        if (name == "F5" || name == "Ctrl+R")
            return server.count("/") > requests;
        if (name == "Ctrl+plus")
            return site.page()->zoomFactor() > 1.0;
        if (name == "Ctrl+minus")
            return site.page()->zoomFactor() < 1.0;
        return site.state()->root()->isFullScreen();
    }

    // Puts the window back as it was before the case's action; `titles` is how many titles the
    // page had shown before.
    void undo(const Case& c, qsizetype titles) {
        const QString name = c.name;
        if (name == "Ctrl+F") {
            QTest::keyClick(findBar()->field(), Qt::Key_Escape);
        } else if (name == "Ctrl+P") {
            QPointer<QPrintPreviewDialog> dialog = visibleTopLevels<QPrintPreviewDialog>().front();
            dialog->reject();
            ASSERT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
        } else if (name == "F5" || name == "Ctrl+R") {
            ASSERT_TRUE(waitUntil([&] { return site.titles.size() > titles; }));
        } else if (name == "Ctrl+plus" || name == "Ctrl+minus") {
            QTest::keyClick(renderWidget(), Qt::Key_0, Qt::ControlModifier);
            ASSERT_TRUE(waitUntil([&] { return site.page()->zoomFactor() == 1.0; }));
        } else {
            QTest::keyClick(renderWidget(), Qt::Key_F11);
            ASSERT_TRUE(waitUntil([&] { return !site.state()->root()->isFullScreen(); }));
        }
        site.state()->root()->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return renderWidget()->hasFocus(); }));
    }
};

TEST_F(PageKeysFirst, APageThatTakesAKeyKeepsItAndTheProgramActsOnlyOnKeysLeftAlone) {
    int printDialogs = 0;
    ASSERT_TRUE(site.evaluate("block = true").toBool());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype requests = server.count("/");
        ASSERT_NO_FATAL_FAILURE(press(c.key, c.modifiers));
        EXPECT_TRUE(pageSaw(c.pageKey));
        EXPECT_FALSE(happened(c, requests));
    }
    // A print dialog opens only once the page is printed to a PDF document: give it that time.
    EXPECT_FALSE(
        waitUntil([&] { return !visibleTopLevels<QPrintPreviewDialog>().isEmpty(); }, 1500));
    EXPECT_EQ(server.count("/"), 1);

    ASSERT_TRUE(site.evaluate("block = false; true").toBool());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype requests = server.count("/");
        const qsizetype titles = site.titles.size();
        ASSERT_NO_FATAL_FAILURE(press(c.key, c.modifiers));
        ASSERT_TRUE(waitUntil([&] { return happened(c, requests); }));
        printDialogs += QString(c.name) == "Ctrl+P";
        ASSERT_NO_FATAL_FAILURE(undo(c, titles));
    }
    EXPECT_EQ(printDialogs, 1);
}

TEST_F(PageKeysFirst, AltHomeAndEscapeOutOfFullScreenStayTheProgramsWhateverThePageTakes) {
    ASSERT_TRUE(site.evaluate("block = true").toBool());
    // Alt+Home loads the site's own address again (here the page shown).
    const qsizetype titles = site.titles.size();
    QTest::keyClick(renderWidget(), Qt::Key_Home, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() > titles; }));
    EXPECT_FALSE(pageSaw("Home"));

    // Full screen by the page's own request; Esc leaves it though the page takes every key.
    ASSERT_TRUE(site.evaluate("block = true").toBool());
    site.click("#full");
    QWidget* window = site.state()->root();
    ASSERT_TRUE(waitUntil([&] { return window->isFullScreen(); }));
    QTest::keyClick(renderWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !window->isFullScreen(); }));
    EXPECT_TRUE(
        waitUntil([&] { return site.evaluate("document.fullscreenElement === null").toBool(); }));
}

} // namespace
