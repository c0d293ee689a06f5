// The program's own dialogs for a script's alert(), confirm() and prompt(), and the stop to
// endless ones. Real engine, local HTTP server, real widgets and key events.
#include "site/dialogs/script_dialogs.h"
#include "site/page/engine_page.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <vector>

#include <gtest/gtest.h>

namespace {

// --- script dialogs ------------------------------------------------------------------------------

TEST_F(PageTools, AnAlertLoopCanBeStoppedFromItsSecondDialog) {
    // The button shows 100 alerts and then a confirm. The title becomes "free" only if that
    // confirm returns false, which is what a dialog answered after stopping gives.
    server.route("/", htmlPage(R"html(<title>Nag</title>
<style>button { display: block; width: 300px; height: 40px; }</style>
<button id="nag" onclick="for (let i = 1; i <= 100; ++i) alert('again ' + i);
                          document.title = confirm('still there?') ? 'confirmed' : 'free'">nag</button>)html"));
    open("/");

    // A snapshot of one shown dialog: its label text, its window title, whether the stopDialogs
    // box was present, whether the page's view was enabled while it was up, and its layout
    // direction.
    struct Seen {
        QString text, title;
        bool stopOffered = false;
        bool pageEnabled = true;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };
    std::vector<Seen> seen;
    auto look = [&](QDialog* dialog) {
        seen.push_back({dialog->findChild<QLabel*>()->text(), dialog->windowTitle(),
                        dialog->findChild<QCheckBox*>("stopDialogs") != nullptr,
                        site.webView()->view()->isEnabled(), dialog->layoutDirection()});
    };
    // Records the dialog, ticks stopDialogs and presses OK. The assertions only leave this lambda,
    // so a missing box fails the test without aborting the rest of it.
    auto stop = [&](QDialog* dialog) {
        look(dialog);
        auto* box = dialog->findChild<QCheckBox*>("stopDialogs");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), ScriptDialogs::stopText());
        box->setChecked(true);
        buttonWithText(dialog, "حسنًا")->click();
    };
    // Each then() handler answers the next dialog with this object name, in the order the handlers
    // were added.
    DialogScript dialogs("scriptDialog");
    dialogs
        .then([&](QDialog* dialog) {
            look(dialog);
            buttonWithText(dialog, "حسنًا")->click();
        })
        .then(stop);
    site.click("#nag");
    // The other 98 alerts and the confirm are answered at once, as cancelled.
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "free"; }));
    // Exactly two dialogs appear, alert 1 and alert 2. Alerts 3 to 100 and the confirm never reach
    // the person once the box is ticked.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "again 1");
    EXPECT_TRUE(seen[0].title.contains("127.0.0.1")) << seen[0].title.toStdString();
    EXPECT_EQ(seen[0].direction, Qt::RightToLeft);
    EXPECT_FALSE(seen[0].stopOffered); // nothing to stop yet
    // The page's view is disabled while its dialog is up, and the check at 382 shows it is enabled
    // again after the loop ends.
    EXPECT_FALSE(seen[0].pageEnabled);
    EXPECT_EQ(seen[1].text, "again 2");
    EXPECT_TRUE(seen[1].stopOffered);
    EXPECT_TRUE(site.webView()->view()->isEnabled());
    EXPECT_EQ(dialogs.unexpected(), 0);

    // A new document shows its dialogs again.
    site.page()->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "Nag"; }));
    dialogs
        .then([&](QDialog* dialog) {
            look(dialog);
            // Rejecting the first alert instead of pressing OK still lets the second alert offer
            // the stop box, so the run again ends with four seen entries.
            dialog->reject();
        })
        .then(stop);
    site.click("#nag");
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "free"; }));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[2].stopOffered);
    EXPECT_EQ(dialogs.unexpected(), 0);
}

// The page asks prompt() and then confirm(). The title "no Huda" proves that the prompt returned
// the typed text and that cancelling the confirm returned false.
TEST_F(PageTools, ConfirmAndPromptGiveTheUsersAnswerToThePage) {
    server.route("/", htmlPage(R"html(<title>Ask</title>
<style>button { display: block; width: 300px; height: 40px; }</style>
<button id="ask" onclick="const name = prompt('name?', 'guest');
                          document.title = (confirm('sure?') ? 'yes ' : 'no ') + name">ask</button>)html"));
    open("/");
    QString offered;
    DialogScript dialogs("scriptDialog");
    dialogs
        .then([&](QDialog* dialog) {
            // The field is prefilled with the page's default, 'guest', which is kept in offered.
            // It is cleared because keyClicks would otherwise append to it.
            auto* field = dialog->findChild<QLineEdit*>("promptText");
            ASSERT_NE(field, nullptr);
            offered = field->text();
            field->clear();
            QTest::keyClicks(field, "Huda");
            buttonWithText(dialog, "حسنًا")->click();
        })
        .then([&](QDialog* dialog) { buttonWithText(dialog, "إلغاء")->click(); });
    site.click("#ask");
    EXPECT_TRUE(waitUntil([&] { return site.page()->title() == "no Huda"; }));
    EXPECT_EQ(offered, "guest");
}

} // namespace
