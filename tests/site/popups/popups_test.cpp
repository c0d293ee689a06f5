// Sign-in pop-ups: a window of the program for a sized window.open(), set up as the site's own
// page is. Real engine, local HTTP server, real widgets and mouse clicks.
#include "site/page/engine_page.h"
#include "site/page/find_bar.h"
#include "site/popups/popup_window.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <vector>

#include <gtest/gtest.h>

namespace {

// --- sign-in pop-ups -----------------------------------------------------------------------------

TEST_F(PageTools, ASignInPopUpReportsBackToItsOpenerAndClosesItself) {
    // The opener page shows any posted message in its title. Its sized `window.open` should become
    // a `PopupWindow`, while the `_blank` link should leave the program.
    server.route("/", htmlPage(R"html(<title>Home</title>
<style>button, a { display: block; width: 300px; height: 40px; margin: 8px; }</style>
<button id="signin" onclick="window.open('/signin', 'signin', 'width=420,height=520')">sign in</button>
<a id="blank" target="_blank" href="/elsewhere">elsewhere</a>
<script>addEventListener('message', e => { document.title = 'signed in: ' + e.data; });</script>)html"));
    // On load, the pop-up posts a token to its opener and closes itself 300 ms later, so the test
    // can see both the message and the window going away.
    server.route("/signin", htmlPage(R"html(<title>Sign in to Shop</title><p>signing in</p>
<script>onload = () => { window.opener.postMessage('token-42', '*');
                        setTimeout(() => window.close(), 300); };</script>)html"));
    open("/");

    site.click("#signin");
    PopupWindow* found = waitForTopLevel<PopupWindow>();
    ASSERT_NE(found, nullptr);
    // `QPointer` turns null once the widget is deleted, and the check after `window.close()`
    // depends on that.
    QPointer<PopupWindow> popup = found;
    // The pop-up uses the same profile object as the site's view, so both share storage and
    // remembered permissions.
    EXPECT_EQ(popup->page()->profile(), site.webView()->profile());
    // `popup` is tested on every pass because the window may close itself before its title is
    // seen.
    EXPECT_TRUE(waitUntil([&] { return popup && popup->windowTitle() == "Sign in to Shop"; }));
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "signed in: token-42"; }));
    EXPECT_TRUE(waitUntil([&] { return popup.isNull(); })); // window.close() closed and freed it
    // `launched` records URLs handed to the outside browser. It is empty because the sign-in
    // window stayed inside the program.
    EXPECT_TRUE(site.launched.isEmpty());

    // A link to a new tab still goes to the browser, and opens no window of the program.
    site.click("#blank");
    ASSERT_TRUE(waitUntil([&] { return site.launched.size() == 1; }));
    EXPECT_EQ(site.launched.front(), server.url("/elsewhere").toString());
    // The `_blank` link created no `PopupWindow`; only the browser hand-over above happened.
    EXPECT_TRUE(visibleTopLevels<PopupWindow>().isEmpty());
}

// --- a pop-up is set up as the site's page is ----------------------------------------------------

const QByteArray popupOpener = R"html(<title>Home</title>
<style>button { display: block; width: 300px; height: 40px; margin: 8px; }</style>
<button id="signin" onclick="window.open('/popup', 'signin', 'width=420,height=640')">sign in</button>
<a id="other" style="display: block; width: 300px; height: 40px" href="otherapp://y">other</a>)html";

// The fixture opens a pop-up whose body each test supplies, from the `popupOpener` page with a
// real click. It also gives script evaluation and real mouse clicks inside that pop-up.
struct PopupPage : PageTools {
    // The schemes the links of the pop-up page use, watched where the system would open them.
    const std::vector<const char*> schemes{"smb", "ms-msdt", "search-ms", "myapp", "ssh"};
    SchemeWatcher watcher;
    QPointer<PopupWindow> popup;

    // Opens `path` as a pop-up of the site's page, with a click as a user would.
    void openPopup(const QByteArray& body) {
        // With `watcher`'s `open` slot registered, anything handed to `QDesktopServices` for these
        // schemes lands in `watcher.opened` instead of starting a program.
        for (const char* scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &watcher, "open");
        server.route("/", htmlPage(popupOpener));
        server.route("/popup", htmlPage(body));
        open("/");
        site.click("#signin");
        popup = waitForTopLevel<PopupWindow>();
        ASSERT_FALSE(popup.isNull());
        ASSERT_TRUE(waitUntil([&] { return popup && popup->page()->title() == "Pop-up"; }));
        // `clickInPopup` sends its mouse events to the focus proxy, so the render widget must
        // exist before any click.
        ASSERT_TRUE(waitUntil([&] { return popup->view()->focusProxy() != nullptr; }));
    }
    // The handlers are global to `QDesktopServices`. Removing them here, even after a failed
    // `openPopup`, keeps later tests from calling a destroyed watcher.
    void TearDown() override {
        for (const char* scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // `runJavaScript` answers through a callback, so the loop is spun for up to 10 s until `done`
    // is set. After a timeout the returned `QVariant` is invalid.
    QVariant evaluateInPopup(const QString& script) {
        bool done = false;
        QVariant result;
        popup->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        waitUntil([&] { return done; }, 10000);
        return result;
    }

    // A real click in the pop-up on the first element matching selector.
    void clickInPopup(const QString& selector) {
        // The script returns the centre of the element's box in viewport coordinates, which are
        // used directly as render-widget coordinates. For example, a 300x30 link at left 8 and top
        // 8 gives [158, 23].
        const QVariantList centre =
            evaluateInPopup(
                QStringLiteral(
                    "(function(){ const r = document.querySelector('%1').getBoundingClientRect();"
                    " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                    .arg(selector))
                .toList();
        // A selector with no match makes `querySelector` return null and the script throw. The
        // list is then not two numbers, and the test stops here.
        ASSERT_EQ(centre.size(), 2) << selector.toStdString();
        QTest::mouseClick(popup->view()->focusProxy(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble())));
    }
};

const QByteArray popupLinks = R"html(<title>Pop-up</title>
<style>a { display: block; width: 300px; height: 30px; margin: 6px; }</style>
<a id="smb" href="smb://fileserver.example/share/setup.exe">smb</a>
<a id="msdt" href="ms-msdt:/id%20PCWDiagnostic">msdt</a>
<a id="search" href="search-ms:query=invoice&crumb=location:%5C%5Cfileserver.example">search</a>
<a id="myapp" href="myapp://x">myapp</a>
<a id="ssh" href="ssh://shop.example/">ssh</a>)html";

TEST_F(PopupPage, ItsLinksToOtherProgramsAreAskedAboutOrNeverHandedOverAsTheSitesAre) {
    ASSERT_NO_FATAL_FAILURE(openPopup(popupLinks));

    // Network shares and system tools: never handed over, and nobody is asked.
    for (const char* id : {"#smb", "#msdt", "#search"}) {
        SCOPED_TRACE(id);
        clickInPopup(id);
        QTest::qWait(700);
        EXPECT_EQ(visibleQuestion(), nullptr);
    }

    // Another program's scheme: the same question as in the site's window, and only a yes opens.
    clickInPopup("#myapp");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleQuestion()) != nullptr; }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("«myapp»"))) << box->text().toStdString();
    EXPECT_EQ(box->parentWidget(), popup.data()); // over the pop-up it came from
    // The cancel label declines; the question has to be gone before the next link is clicked.
    answer(box, QStringLiteral("إلغاء"));
    ASSERT_TRUE(waitUntil([&] { return visibleQuestion() == nullptr; }));

    clickInPopup("#ssh");
    ASSERT_TRUE(waitUntil([&] { return (box = visibleQuestion()) != nullptr; }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("«ssh»"))) << box->text().toStdString();
    // This time the open label is clicked, so the ssh URL should reach `launched`.
    answer(box, QStringLiteral("فتح"));
    ASSERT_TRUE(waitUntil([&] { return !site.launched.isEmpty(); }));
    // Only the accepted link was launched; the declined myapp link added nothing.
    EXPECT_EQ(site.launched, QStringList{"ssh://shop.example/"});

    // The engine itself handed nothing to the system, and the pop-up stayed where it was.
    QTest::qWait(300);
    // `watcher` would have caught any of the six schemes passed to the system by the engine
    // itself.
    EXPECT_TRUE(watcher.opened.isEmpty()) << watcher.opened.size();
    // No click navigated the pop-up away from its own page.
    EXPECT_EQ(popup->page()->url(), server.url("/popup"));
}

// The pop-up closes itself 500 ms after the click, while its question is still shown. The site's
// window must still be able to put a new question afterwards.
TEST_F(PopupPage, APopUpThatClosesWhileItAsksLeavesTheSiteAskingAgain) {
    ASSERT_NO_FATAL_FAILURE(openPopup(R"html(<title>Pop-up</title>
<style>a { display: block; width: 300px; height: 30px; margin: 6px; }</style>
<a id="myapp" href="myapp://x" onclick="setTimeout(() => window.close(), 500)">myapp</a>)html"));
    clickInPopup("#myapp");
    ASSERT_TRUE(waitUntil([&] { return visibleQuestion() != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return popup.isNull(); })); // gone, with its question

    site.click("#other");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleQuestion()) != nullptr; }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("«otherapp»"))) << box->text().toStdString();
    answer(box, QStringLiteral("إلغاء"));
    // Declining launched nothing.
    EXPECT_TRUE(site.launched.isEmpty());
}

TEST_F(PopupPage, ItsNotificationAndLocationRequestsAreAnsweredAndTheAnswerIsRemembered) {
    ASSERT_NO_FATAL_FAILURE(openPopup(R"html(<title>Pop-up</title>
<style>button { display: block; width: 300px; height: 40px; margin: 8px; }</style>
<button id="notify" onclick="Notification.requestPermission().then(p => document.title = 'notify:' + p)">notify</button>
<button id="where" onclick="navigator.geolocation.getCurrentPosition(() => document.title = 'where:yes', e => document.title = 'where:' + e.code)">where</button>)html"));

    clickInPopup("#notify");
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleQuestion()) != nullptr; }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("عرض الإشعارات"))) << box->text().toStdString();
    EXPECT_EQ(box->parentWidget(), popup.data()); // over the pop-up that asked
    answer(box, QStringLiteral("السماح"));
    EXPECT_TRUE(waitUntil([&] { return popup->page()->title() == "notify:granted"; }));

    clickInPopup("#where");
    ASSERT_TRUE(waitUntil([&] { return (box = visibleQuestion()) != nullptr; }));
    EXPECT_TRUE(box->text().contains(QStringLiteral("معرفة موقعك الجغرافي")))
        << box->text().toStdString();
    answer(box, QStringLiteral("الرفض"));
    // The page writes the geolocation error code into its title; code 1 is the denied case.
    EXPECT_TRUE(waitUntil([&] { return popup->page()->title() == "where:1"; })); // denied

    // Kept with the site's own answers.
    ASSERT_TRUE(waitUntil([&] {
        QFile saved(site.permissionsFile());
        return saved.open(QIODevice::ReadOnly) && saved.readAll().contains("\"geolocation\"");
    }));
    QFile saved(site.permissionsFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("\"notifications\""));
}

TEST_F(PopupPage, ItCannotOpenFurtherWindowsWithoutAClick) {
    server.route("/more", htmlPage("<title>More</title>"));
    ASSERT_NO_FATAL_FAILURE(openPopup(R"html(<title>Pop-up</title>
<style>button { display: block; width: 300px; height: 40px; margin: 8px; }</style>
<button id="more" onclick="window.open('/more', 'more', 'width=300,height=300')">more</button>
<script>
  for (let i = 0; i < 20; ++i) window.open('/more?' + i, 'more' + i, 'width=300,height=300');
  setTimeout(() => { for (let i = 20; i < 40; ++i) window.open('/more?' + i, 'more' + i, 'width=300,height=300'); }, 200);
</script>)html"));

    // The engine's switch for it is the site page's.
    EXPECT_EQ(
        popup->page()->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows),
        site.page()->settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    // The script tries 40 opens: 20 at load and 20 after 200 ms, none of them from a click. One
    // second gives them time to be refused.
    QTest::qWait(1000);
    EXPECT_EQ(visibleTopLevels<PopupWindow>().size(), 1);
    // None of the refused opens ever requested the page from the server.
    EXPECT_EQ(server.count("/more"), 0);
    EXPECT_TRUE(site.launched.isEmpty());

    // A click opens one, as on the site's page.
    clickInPopup("#more");
    // The click opens exactly one second window. The pause that follows checks that no more
    // arrive.
    EXPECT_TRUE(waitUntil([&] { return visibleTopLevels<PopupWindow>().size() == 2; }));
    QTest::qWait(300);
    EXPECT_EQ(visibleTopLevels<PopupWindow>().size(), 2);
}

TEST_F(PopupPage, ItHasTheSitesMenuFindBarZoomKeysAndFullScreen) {
    ASSERT_NO_FATAL_FAILURE(openPopup(R"html(<title>Pop-up</title>
<style>div { height: 60px; background: #09f; }</style>
<p>sign in to the shop</p><div id="full" onclick="this.requestFullscreen()"></div>)html"));
    popup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
    QWidget* render = popup->view()->focusProxy();

    // The site's menu: Arabic, right to left, without "View page source".
    QTest::mouseClick(render, Qt::RightButton, Qt::NoModifier, QPoint(20, 15));
    QMenu* menu = waitForTopLevel<QMenu>();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    const std::string shown = texts.join('|').toStdString();
    EXPECT_FALSE(menu->actions().contains(popup->page()->action(QWebEnginePage::ViewSource)))
        << shown;
    // No Latin letter appears in any label, so every entry shown is translated.
    EXPECT_FALSE(texts.join('|').contains(QRegularExpression("[A-Za-z]"))) << shown;
    EXPECT_TRUE(texts.contains(QStringLiteral("إعادة التحميل"))) << shown;
    EXPECT_TRUE(texts.contains(QStringLiteral("نسيان أذونات الموقع"))) << shown;
    EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
    menu->close();
    ASSERT_TRUE(waitUntil([&] { return visibleTopLevels<QMenu>().isEmpty(); }));

    // Find in page, in the pop-up's own corner.
    QTest::keyClick(render, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        bar = popup->findChild<FindBar*>();
        return bar && bar->isVisible() && bar->field()->hasFocus();
    }));
    // The find bar belongs to the pop-up, not to the site's view.
    EXPECT_EQ(site.webView()->findChild<FindBar*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
    QTest::keyClicks(bar->field(), "shop");
    // The counter shows the match index and the total; "shop" occurs once, in the paragraph.
    EXPECT_TRUE(waitUntil([&] { return bar->counter()->text() == "1/1"; }, 10000));
    QTest::keyClick(bar->field(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return render->hasFocus(); }));

    // The zoom keys.
    QTest::keyClick(render, Qt::Key_Plus, Qt::ControlModifier);
    // One Ctrl+Plus step raises the zoom from 1.0 to 1.1, and Ctrl+0 below returns it to 1.0.
    EXPECT_TRUE(waitUntil([&] { return popup->page()->zoomFactor() == 1.1; }));
    QTest::keyClick(render, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return popup->page()->zoomFactor() == 1.0; }));

    // Full screen for the page's element, with its hint, and Esc leaves.
    clickInPopup("#full");
    ASSERT_TRUE(waitUntil([&] { return popup->isFullScreen(); }));
    auto* hint = popup->findChild<QLabel*>("fullScreenHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // Only the pop-up goes full screen, not the site's main window.
    EXPECT_FALSE(site.state()->root()->isFullScreen());
    QTest::keyClick(render, Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !popup->isFullScreen(); }));
}

// There is a cap of `PopupOpener::maxOpen` windows at once. Clicks beyond the cap load nothing and
// are not passed to the browser.
TEST_F(PageTools, AtMostAHandfulOfPopUpsAreOpenAtOnceAndFurtherOnesOpenNothing) {
    server.route("/", htmlPage(R"html(<title>Home</title>
<style>button { display: block; width: 300px; height: 40px; margin: 8px; }</style>
<button id="flood" onclick="window.open('/p?' + Math.random(), 'p' + Math.random(), 'width=300,height=300')">flood</button>)html"));
    server.route("/p", htmlPage("<title>Pop-up</title><p>pop-up</p>"));
    open("/");

    // Each click opens one, as the engine allows, up to the handful.
    for (int click = 0; click < PopupOpener::maxOpen + 3; ++click) {
        site.click("#flood");
        QTest::qWait(400);
    }
    QTest::qWait(1000);
    EXPECT_EQ(visibleTopLevels<PopupWindow>().size(), PopupOpener::maxOpen);
    // The server count shows the refused pop-ups never loaded their page.
    EXPECT_EQ(server.count("/p"), PopupOpener::maxOpen);
    EXPECT_TRUE(site.launched.isEmpty()) << "a refused pop-up went to the browser";

    // Once one is closed, the next click opens one again.
    QPointer<PopupWindow> closed = visibleTopLevels<PopupWindow>().front();
    closed->close();
    // Waiting for the pointer to clear ensures the window is destroyed, not just hidden, before
    // the next click.
    ASSERT_TRUE(waitUntil([&] { return closed.isNull(); }));
    site.click("#flood");
    // Closing one frees a place: the next click loads one more page, bringing the open windows
    // back to the cap.
    EXPECT_TRUE(waitUntil([&] { return server.count("/p") == PopupOpener::maxOpen + 1; }));
    EXPECT_TRUE(
        waitUntil([&] { return visibleTopLevels<PopupWindow>().size() == PopupOpener::maxOpen; }));
}

} // namespace
