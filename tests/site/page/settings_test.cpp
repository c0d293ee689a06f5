// The web view configuration as Qt WebEngine has it once the site page made its view.
#include "site/page/browser_identity.h"
#include "site/page/site_profile.h"
#include "site/support/http_server.h"
#include "site/support/site_fixture.h"
#include "support/wait_until.h"
#include "toolkit/profile_place.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

using S = QWebEngineSettings;

// about:blank is enough, because only the settings the view was created with are read.
TEST(SiteSettings, TheEngineHoldsTheConfigurationTable) {
    SiteFixture site;
    site.start(QUrl("about:blank"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    const QWebEngineSettings& s = *site.page()->settings();

    const std::vector<std::pair<S::WebAttribute, bool>> attributes{
        {S::JavascriptEnabled, true},
        {S::JavascriptCanOpenWindows, false}, // without a user gesture
        {S::PlaybackRequiresUserGesture, true},
        {S::AutoLoadImages, true},
        {S::LocalStorageEnabled, true},
        {S::LocalContentCanAccessFileUrls, false},
        {S::LocalContentCanAccessRemoteUrls, false},
        {S::ErrorPageEnabled, true},
        {S::ShowScrollBars, true},
        {S::FullScreenSupportEnabled, true},
        {S::Accelerated2dCanvasEnabled, true},
        {S::WebGLEnabled, true},
        {S::PrintElementBackgrounds, false},
    };
    // The attribute is printed as a number, because gtest cannot print the enum.
    for (const auto& [attribute, on] : attributes)
        EXPECT_EQ(s.testAttribute(attribute), on) << "attribute " << int(attribute);

    // "sans-serif" is handed over as the face the system resolves it to.
    QFont generic(QStringLiteral("sans-serif"));
    generic.setStyleHint(QFont::SansSerif);
    const QString sans = QFontInfo(generic).family();
    // If resolution failed and the name stayed generic, the comparisons below would not test the
    // substitution.
    ASSERT_NE(sans, QStringLiteral("sans-serif"));
    // Standard, serif and sans-serif all use the resolved sans face. The fixed, cursive and
    // fantasy families keep their generic names.
    const std::vector<std::pair<S::FontFamily, QString>> families{
        {S::StandardFont, sans},     {S::SerifFont, sans},        {S::SansSerifFont, sans},
        {S::FixedFont, "monospace"}, {S::CursiveFont, "cursive"}, {S::FantasyFont, "fantasy"},
    };
    for (const auto& [family, name] : families)
        EXPECT_EQ(s.fontFamily(family), name) << "family " << int(family);

    EXPECT_EQ(s.fontSize(S::DefaultFontSize), 16);
    EXPECT_EQ(s.fontSize(S::DefaultFixedFontSize), 16);
    EXPECT_EQ(s.fontSize(S::MinimumFontSize), 0);
    EXPECT_EQ(s.fontSize(S::MinimumLogicalFontSize), 8);
    EXPECT_EQ(s.defaultTextEncoding(), "UTF-8");
    EXPECT_EQ(s.unknownUrlSchemePolicy(), S::AllowAllUnknownUrlSchemes);

    EXPECT_EQ(site.page()->backgroundColor(), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(site.page()->zoomFactor(), 1.0);
    EXPECT_EQ(site.page()->devToolsPage(), nullptr);
    // The view must keep a context menu, since the page menu is shown through it.
    EXPECT_NE(site.webView()->view()->contextMenuPolicy(), Qt::NoContextMenu);
}

// Serif text is drawn in the sans-serif face: the same words take the same width.
TEST(SiteSettings, SerifTextIsDrawnInTheSansSerifFace) {
    TestHttpServer server;
    HttpResponse page;
    page.body =
        "<!doctype html><title>fonts</title>"
        "<span id=s style='font-family:serif;font-size:40px'>Hamburgefonstiv 0123</span><br>"
        "<span id=n style='font-family:sans-serif;font-size:40px'>Hamburgefonstiv 0123</span>"
        "<br><span id=d style='font-size:40px'>Hamburgefonstiv 0123</span>";
    server.route("/", page);
    SiteFixture site;
    site.start(server.url("/"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    // Reads the laid-out width of the span with the given id, in CSS pixels.
    auto width = [&](const char* id) {
        return site
            .evaluate(QStringLiteral("document.getElementById('%1').getBoundingClientRect().width")
                          .arg(QLatin1String(id)))
            .toDouble();
    };
    const double sans = width("n");
    // Requires that text was really drawn, because three zero widths would also compare equal.
    ASSERT_GT(sans, 100);
    EXPECT_DOUBLE_EQ(width("s"), sans) << "serif";
    EXPECT_DOUBLE_EQ(width("d"), sans) << "the standard family";
}

// The application and organization names are saved first. Making the profile must leave them as
// they were.
TEST(SiteSettings, TheProfileIsPersistentPerAppAndUnderTheUsersFolders) {
    const QString application = QCoreApplication::applicationName();
    const QString organization = QCoreApplication::organizationName();
    SiteFixture site;
    site.start(QUrl("about:blank"));
    ASSERT_TRUE(waitUntil([&] { return site.titles.size() == 1; }));
    const QWebEngineProfile& p = *site.webView()->profile();

    EXPECT_FALSE(p.isOffTheRecord());
    EXPECT_EQ(p.storageName(), "Shop");
    EXPECT_EQ(p.httpCacheType(), QWebEngineProfile::DiskHttpCache);
    // Session cookies are kept on disk too, which the restart test relies on.
    EXPECT_EQ(p.persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
    // The engine's own, without the token that names the embedded engine.
    EXPECT_EQ(p.httpUserAgent(), browseridentity::withoutEngineToken(
                                     QWebEngineProfile::defaultProfile()->httpUserAgent()));
    // Storage and cache sit in the XDG data and cache folders under the fixture's home, in a
    // folder named after the profile.
    EXPECT_EQ(p.persistentStoragePath(),
              site.homeFolder() + "/.local/share/Veltorum/Tessarine/WebProfiles/Shop");
    EXPECT_EQ(p.cachePath(), site.homeFolder() + "/.cache/Veltorum/Tessarine/WebProfiles/Shop");
    EXPECT_TRUE(QDir(p.persistentStoragePath()).exists());
    // The engine's first place of the profile lies in the profile's own folder, and the names the
    // process had before are its names again.
    EXPECT_TRUE(QFileInfo::exists(p.persistentStoragePath() + "/QtWebEngine/Shop"));
    EXPECT_EQ(QCoreApplication::applicationName(), application);
    EXPECT_EQ(QCoreApplication::organizationName(), organization);
}

// Titles become folder names as they are, unless they cannot be one.
TEST(SiteSettings, ProfileFolderNamesAreTheTitleUnlessThatCannotBeAFolderName) {
    const std::vector<std::pair<QString, QString>> cases{
        {"Shop", "Shop"},
        {"My Shop", "My Shop"},
        {"a.b-c_d~", "a.b-c_d~"},
        {"..", "_.."},
        {".", "_."},
        {"", "_"},
        {"a/b", "a%2Fb"},
        {"a\\b", "a%5Cb"},
        {"متجر", "%D9%85%D8%AA%D8%AC%D8%B1"},
    };
    // For example "a/b" becomes "a%2Fb", "" becomes "_", "." and ".." gain a leading "_", and
    // non-ASCII is percent-encoded as UTF-8.
    for (const auto& [title, folder] : cases)
        EXPECT_EQ(profileplace::folderName(title), folder) << title.toStdString();
}

} // namespace
