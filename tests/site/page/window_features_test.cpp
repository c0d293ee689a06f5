// What a browser window shows around a page: full screen with F11 and its hint (the window's state
// as the window manager sees it), where a link goes, and the page menu's Print and keys. Real
// engine, local HTTP server, real key and mouse events; openbox as the window manager.
#include "site/page/full_screen.h"
#include "site/page/link_bubble.h"
#include "site/screen/page_menu.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The window's _NET_WM_STATE as xprop prints it.
QString windowState(QWidget* window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window->winId()), "_NET_WM_STATE"});
    xprop.waitForFinished(5000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

bool onTheDisplay() {
    return QGuiApplication::platformName() == "xcb";
}

// On the display (TESSARINE_TEST_QPA=xcb), the window's state as the window manager set it; else
// Qt's own.
bool isFullScreenToTheDesktop(QWidget* window) {
    if (!onTheDisplay())
        return window->isFullScreen();
    return windowState(window).contains("_NET_WM_STATE_FULLSCREEN");
}

// The Browsing page; on the display, under a real window manager, which sets the window's
// full-screen state.
struct ManagedBrowsing : Browsing {
    QProcess windowManager;

    void SetUp() override {
        if (!onTheDisplay()) {
            Browsing::SetUp();
            return;
        }
        windowManager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(windowManager.waitForStarted(10000)) << "openbox is needed";
        // It manages windows once it names itself on the root window.
        ASSERT_TRUE(waitUntil([] {
            QProcess xprop;
            xprop.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            xprop.waitForFinished(5000);
            return xprop.readAllStandardOutput().contains("window id");
        }));
        Browsing::SetUp();
    }
    void TearDown() override {
        site.stop();
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            windowManager.waitForFinished(5000);
        }
    }

    QLabel* hint() { return site.webView()->findChild<QLabel*>("fullScreenHint"); }
};

TEST_F(ManagedBrowsing, F11TogglesTheWindowsFullScreenWithAHintThatEscapeLeaves) {
    QWidget* window = site.state()->root();
    ASSERT_FALSE(isFullScreenToTheDesktop(window));

    QTest::keyClick(renderWidget(), Qt::Key_F11);
    ASSERT_TRUE(waitUntil([&] { return isFullScreenToTheDesktop(window); }))
        << windowState(window).toStdString() << " full screen to Qt: " << window->isFullScreen();
    ASSERT_NE(hint(), nullptr);
    EXPECT_TRUE(hint()->isVisible());
    EXPECT_EQ(hint()->text(), FullScreen::hintText());
    EXPECT_EQ(hint()->accessibleName(), FullScreen::hintText());
    EXPECT_TRUE(hint()->text().contains("Esc"));
    // Over the page, at the top, in the middle of the screen-wide window.
    EXPECT_TRUE(waitUntil([&] {
        return window->width() == window->screen()->geometry().width() &&
               std::abs(hint()->geometry().center().x() - window->width() / 2) <= 2;
    }));
    // The hint goes after a few seconds; the window stays full screen.
    EXPECT_TRUE(waitUntil([&] { return !hint()->isVisible(); }, FullScreen::hintShownMs + 3000));
    EXPECT_TRUE(isFullScreenToTheDesktop(window));

    QTest::keyClick(renderWidget(), Qt::Key_F11);
    ASSERT_TRUE(waitUntil([&] { return !isFullScreenToTheDesktop(window); }));
    EXPECT_FALSE(window->isFullScreen());

    // Esc leaves too.
    QTest::keyClick(renderWidget(), Qt::Key_F11);
    ASSERT_TRUE(waitUntil([&] { return isFullScreenToTheDesktop(window); }));
    QTest::keyClick(renderWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !isFullScreenToTheDesktop(window); }));
    EXPECT_FALSE(hint()->isVisible());
}

TEST_F(ManagedBrowsing, APageGoingFullScreenShowsTheHintAndLeavesWithEscapeOrF11) {
    QWidget* window = site.state()->root();
    for (const Qt::Key leaveKey : {Qt::Key_Escape, Qt::Key_F11}) {
        SCOPED_TRACE(leaveKey == Qt::Key_Escape ? "Esc" : "F11");
        site.click("#video");
        ASSERT_TRUE(waitUntil([&] { return isFullScreenToTheDesktop(window); }));
        ASSERT_NE(hint(), nullptr);
        EXPECT_TRUE(hint()->isVisible());
        QTest::keyClick(renderWidget(), leaveKey);
        ASSERT_TRUE(waitUntil([&] { return !isFullScreenToTheDesktop(window); }));
        EXPECT_TRUE(waitUntil(
            [&] { return site.evaluate("document.fullscreenElement === null").toBool(); }));
        ASSERT_TRUE(waitUntil([&] { return !window->isFullScreen(); }));
    }
}

// --- where a link goes ---------------------------------------------------------------------------

const QByteArray linksPage = R"html(<!DOCTYPE html><title>Links</title>
<style>body { margin: 0; background: white; } a { position: absolute; display: block;
  width: 220px; height: 40px; background: #eee; }</style>
<a id="near" style="left: 20px; top: 20px" href="/orders/17?tab=items">orders</a>
<a id="corner" style="right: 0; bottom: 0" href="https://shop.example:8443/help">help</a>
<p style="position: absolute; left: 20px; top: 200px">plain text</p>)html";

struct Links : OnePage {
    Links()
        : OnePage(linksPage) {}

    LinkBubble* bubble() { return site.webView()->findChild<LinkBubble*>(); }

    // Moves the pointer over the centre of the element, in a few steps as a hand does.
    void pointAt(const QString& selector) {
        const QVariantList centre =
            site.evaluate(QStringLiteral("(r => [r.x + r.width / 2, r.y + r.height / 2])("
                                         "document.querySelector('%1').getBoundingClientRect())")
                              .arg(selector))
                .toList();
        ASSERT_EQ(centre.size(), 2);
        const QPoint to(centre[0].toInt(), centre[1].toInt());
        QTest::mouseMove(renderWidget(), to - QPoint(4, 4));
        QTest::mouseMove(renderWidget(), to);
    }

    QImage bottomCorner(bool right) {
        const QWidget* view = site.webView();
        const QRect corner(right ? view->width() - 200 : 0, view->height() - 30, 200, 30);
        return site.webView()->grab(corner).toImage();
    }
};

TEST_F(Links, RestingOnALinkShowsWhereItGoesInTheBottomCornerUntilThePointerLeaves) {
    ASSERT_NE(bubble(), nullptr);
    const QImage before = bottomCorner(true);
    pointAt("#near");
    ASSERT_TRUE(waitUntil([&] { return bubble()->isVisible(); }));
    const QString target = server.url("/orders/17?tab=items").toString();
    EXPECT_EQ(bubble()->address(), target);
    EXPECT_EQ(bubble()->accessibleName(), target);
    EXPECT_EQ(bubble()->text(), target);
    // Bottom right, over the page, and the screen shows it there.
    const QRect area = site.webView()->rect();
    EXPECT_EQ(bubble()->geometry().right(), area.right());
    EXPECT_EQ(bubble()->geometry().bottom(), area.bottom());
    EXPECT_NE(bottomCorner(true), before);

    pointAt("p");
    ASSERT_TRUE(waitUntil([&] { return !bubble()->isVisible(); }));
    EXPECT_TRUE(bubble()->address().isEmpty());
    EXPECT_EQ(bottomCorner(true), before);

    // A link under the right corner: the bubble moves to the left one, out of the pointer's way.
    pointAt("#corner");
    ASSERT_TRUE(waitUntil([&] { return bubble()->isVisible(); }));
    EXPECT_EQ(bubble()->address(), "https://shop.example:8443/help");
    EXPECT_EQ(bubble()->geometry().left(), 0);
    EXPECT_EQ(bubble()->geometry().bottom(), area.bottom());
}

// --- the page menu -------------------------------------------------------------------------------

TEST_F(Browsing, ThePageMenuPrintsAndShowsTheKeysOfItsEntries) {
    const QVariantList at = site.evaluate("[innerWidth / 2, innerHeight - 20]").toList();
    ASSERT_EQ(at.size(), 2);
    QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier,
                      QPoint(at[0].toInt(), at[1].toInt()));
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
    QWebEnginePage* page = site.page();
    const struct {
        QAction* action;
        QKeySequence keys;
    } shown[] = {{page->action(QWebEnginePage::Back), QKeySequence(Qt::ALT | Qt::Key_Left)},
                 {page->action(QWebEnginePage::Forward), QKeySequence(Qt::ALT | Qt::Key_Right)},
                 {page->action(QWebEnginePage::Reload), QKeySequence(Qt::CTRL | Qt::Key_R)}};
    for (const auto& [action, keys] : shown) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_TRUE(menu->actions().contains(action));
        EXPECT_EQ(action->shortcut(), keys);
        EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
        // Shown only: outside the menu the key goes to the page first.
        EXPECT_EQ(action->shortcutContext(), Qt::WidgetShortcut);
    }
    QAction* print = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == PageMenu::printText())
            print = a;
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->text().startsWith(QStringLiteral("طباعة")));
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(print->isEnabled());
    menu->close();
    ASSERT_TRUE(waitUntil([&] { return visibleTopLevel<QMenu>() == nullptr; }));

    // The keys shown are no shortcuts of their own: with the menu gone, Ctrl+R reaches the page
    // first and reloads it once.
    QTest::keyClick(renderWidget(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return server.count("/") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 2; }));
    EXPECT_FALSE(waitUntil([&] { return server.count("/") > 2; }, 1000));

    // Print from the menu opens the print dialog; a link's menu has no Print.
    QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier,
                      QPoint(at[0].toInt(), at[1].toInt()));
    ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
    for (QAction* a : menu->actions())
        if (a->text() == PageMenu::printText())
            print = a;
    print->trigger();
    menu->close();
    QDialog* dialog = waitForTopLevel<QDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->metaObject()->className(), QByteArray("QPrintPreviewDialog"));
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return visibleTopLevel<QDialog>() == nullptr; }));

    const QVariantList link =
        site.evaluate("(r => [r.x + 10, r.y + r.height / 2])("
                      "document.getElementById('next').getBoundingClientRect())")
            .toList();
    QTest::mouseClick(renderWidget(), Qt::RightButton, Qt::NoModifier,
                      QPoint(link[0].toInt(), link[1].toInt()));
    ASSERT_TRUE(waitUntil([&] { return (menu = visibleTopLevel<QMenu>()) != nullptr; }));
    for (QAction* a : menu->actions())
        EXPECT_NE(a->text(), PageMenu::printText());
    menu->close();
}

} // namespace
