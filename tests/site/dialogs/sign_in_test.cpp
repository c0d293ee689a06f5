// The sign-in question of a site (or a proxy) that asks for a user name and password. Real engine,
// local HTTP server, real widgets and key events.
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// --- sign-in questions ---------------------------------------------------------------------------

const QByteArray staffCredentials = "Basic " + QByteArray("ali:sesame").toBase64();

// /staff serves "Inside" only when the Authorization header equals Basic of ali:sesame. Any other
// or missing header gets a 401 with a Basic challenge for realm "Shop staff", so the engine asks
// again after each wrong answer.
void routeStaffArea(TestHttpServer& server) {
    server.route("/staff", [](const HttpRequestSeen& request) {
        if (request.header("authorization") == staffCredentials)
            return htmlPage("<title>Inside</title><p>welcome</p>");
        HttpResponse locked = htmlPage("<title>Locked</title><p>staff only</p>", 401);
        locked.headers = {{"WWW-Authenticate", "Basic realm=\"Shop staff\""}};
        return locked;
    });
}

// Types into the user and password fields with real key events and presses the button with the
// given visible text. Its assertions return only from this helper, so they fail the test without
// stopping the caller.
void answer(QDialog* dialog, const QString& user, const QString& password, const QString& button) {
    auto* userField = dialog->findChild<QLineEdit*>("user");
    auto* passwordField = dialog->findChild<QLineEdit*>("password");
    ASSERT_TRUE(userField && passwordField);
    EXPECT_EQ(passwordField->echoMode(), QLineEdit::Password);
    // Only the user field is cleared, so keyClicks does not append to any text already there.
    userField->clear();
    QTest::keyClicks(userField, user);
    QTest::keyClicks(passwordField, password);
    QAbstractButton* choice = buttonWithText(dialog, button);
    ASSERT_NE(choice, nullptr);
    choice->click();
}

TEST_F(PageTools, ASiteThatAsksForAPasswordAsksTheUserOnceAndTheTypedOneLogsIn) {
    routeStaffArea(server);
    QString question;
    int requestsWhenAsked = -1;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    DialogScript dialogs("authenticationDialog");
    // A wrong password is refused by the server and asked again; the right one logs in.
    dialogs
        .then([&](QDialog* dialog) {
            question = dialog->findChild<QLabel*>()->text();
            direction = dialog->layoutDirection();
            // The request count when the dialog first appears. A value of 1 means the engine asked
            // after the first 401 rather than retrying without credentials.
            requestsWhenAsked = server.count("/staff");
            answer(dialog, "ali", "wrong", "دخول");
        })
        .then([&](QDialog* dialog) { answer(dialog, "ali", "sesame", "دخول"); });
    site.start(server.url("/staff"));
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "Inside"; }));
    EXPECT_EQ(requestsWhenAsked, 1); // asked, not resent with empty credentials
    EXPECT_EQ(direction, Qt::RightToLeft);
    EXPECT_TRUE(question.contains("127.0.0.1")) << question.toStdString();
    EXPECT_TRUE(question.contains("Shop staff")) << question.toStdString();
    // Three requests reach the server: the first without credentials, the wrong password, and the
    // right one.
    EXPECT_EQ(server.count("/staff"), 3);
    EXPECT_EQ(server.requests().back().header("authorization"), staffCredentials);
    EXPECT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    // The 300 ms pause lets any extra dialog appear and be counted before answered() and
    // unexpected() are checked.
    QTest::qWait(300);
    EXPECT_EQ(dialogs.answered(), 2);
    EXPECT_EQ(dialogs.unexpected(), 0);
}

TEST_F(PageTools, CancellingTheSignInShowsTheServersAnswerNotTheOfflinePage) {
    routeStaffArea(server);
    DialogScript dialogs("authenticationDialog");
    // Empty fields and Cancel: the engine gives up on the sign-in instead of sending credentials.
    dialogs.then([&](QDialog* dialog) { answer(dialog, "", "", "إلغاء"); });
    site.start(server.url("/staff"));
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "Locked"; }));
    EXPECT_EQ(site.page()->url(), server.url("/staff"));
    EXPECT_TRUE(waitUntil([&] { return site.titles == QStringList{"Shop"}; }));
    // After 500 ms there is still one request and the title is still "Locked". Cancelling sent
    // nothing again, and the page shows the server's 401 body.
    QTest::qWait(500);
    EXPECT_EQ(server.count("/staff"), 1);
    EXPECT_EQ(site.page()->title(), "Locked");
    EXPECT_EQ(dialogs.unexpected(), 0);
}

} // namespace
