// The browser identity the site sees: the engine's user agent without its own token.
#include "site/page/browser_identity.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <vector>

#include <gtest/gtest.h>

namespace {

// --- browser identity ----------------------------------------------------------------------------

TEST(BrowserIdentity, TheEngineTokenIsRemovedAndNothingElse) {
    // The token is removed with its version, including a pre-release suffix, along with one
    // adjacent space, whether it sits in the middle or at the end. A string without the token
    // comes back unchanged.
    const std::vector<std::pair<QString, QString>> cases{
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36",
         "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/102.0.5005.177 Safari/537.36"},
        {"A/1 QtWebEngine/7.0.0-beta1 Chrome/130.0 Safari/537.36",
         "A/1 Chrome/130.0 Safari/537.36"},
        {"A/1 Chrome/130.0 Safari/537.36 QtWebEngine/6.8", "A/1 Chrome/130.0 Safari/537.36"},
        {"A/1 Chrome/130.0", "A/1 Chrome/130.0"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(browseridentity::withoutEngineToken(given), expected) << given.toStdString();
}

TEST_F(PageTools, TheSiteSeesABrowserUserAgentWithoutTheEngineToken) {
    server.route("/", htmlPage("<title>Home</title>"));
    open("/");
    // The first request is the page load. The header the server received must match
    // navigator.userAgent, so the network and scripts see the same identity.
    const QByteArray sent = server.requests().front().header("user-agent");
    EXPECT_FALSE(sent.contains("QtWebEngine")) << sent.toStdString();
    // Apart from the missing token, the string must still look like a Chrome user agent.
    EXPECT_TRUE(sent.startsWith("Mozilla/5.0 ")) << sent.toStdString();
    EXPECT_TRUE(sent.contains(" Chrome/")) << sent.toStdString();
    EXPECT_EQ(site.evaluate("navigator.userAgent").toString(), QString::fromLatin1(sent));
}

} // namespace
