/*
 * Carries a WebViewSettings value onto Qt WebEngine in three steps fed from one source: the page's
 * attribute, font and encoding switches, then the profile's cache, cookie and user-agent choices,
 * then the page's background and zoom. applyToPage runs applyToSettings on the page's own settings
 * object, so the profile is the only target that needs its own call. Configuration rows with no
 * engine switch are kept in a fixed table, each paired with what the engine does instead. Several
 * engine switches combine more than one row, so one row can cancel another.
 */
#include "site/web_engine_settings_adapter.h"

#include <QColor>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <array>

namespace webengine {

namespace {

// Every row of the configuration without a Qt WebEngine 6.4 switch, in one place.
constexpr std::array unmapped{
    UnmappedSetting{
        "geolocation available to scripts",
        "no engine switch: scripts may ask, and every request is put to the user in the permission "
        "dialog; nothing is granted silently"},
    UnmappedSetting{
        "the view itself supports several windows",
        "no engine switch: the new-window handler never opens the request in a page, so the view "
        "makes no window or view of its own"},
    UnmappedSetting{"network images blocked",
                    "no switch apart from automatic image loading; nothing is blocked"},
    UnmappedSetting{"all network loads blocked", "no engine switch; nothing is blocked"},
    UnmappedSetting{
        "custom address schemes handled by the page",
        "no scheme handler is installed; addresses of unknown schemes are refused, so a link "
        "cannot start a program on the machine"},
    UnmappedSetting{"content blockers", "no request interceptor is installed"},
    UnmappedSetting{
        "application name appended to the user agent",
        "no engine switch: appended by hand to the profile's user agent when not empty"},
    UnmappedSetting{
        "web databases",
        "no switch of its own: IndexedDB is always available and kept in the persistent profile"},
    UnmappedSetting{"cross-site cookies",
                    "no engine switch: accepted, since no cookie filter is installed"},
    UnmappedSetting{"save form data", "Qt WebEngine 6.4 has no form-data (autofill) store"},
    UnmappedSetting{"safe browsing", "Qt WebEngine is built without Safe Browsing"},
    UnmappedSetting{"fraudulent web site warning",
                    "Qt WebEngine is built without Safe Browsing and its warnings"},
    UnmappedSetting{
        "upgrade known hosts to HTTPS",
        "no switch: the engine's HSTS handling (preload list and Strict-Transport-Security) is "
        "always on"},
    UnmappedSetting{"site-specific compatibility quirks",
                    "no switch: the engine's built-in quirks always apply"},
    UnmappedSetting{"file access",
                    "no switch: file addresses can always be loaded (the offline page is one)"},
    UnmappedSetting{"vertical and horizontal scroll bars separately",
                    "one switch for both; shown when both are shown"},
    UnmappedSetting{"vertical and horizontal scrolling", "no switch: scrolling is always possible"},
    UnmappedSetting{
        "built-in zoom controls and on-screen zoom buttons",
        "no engine switch: the view's own keys and Ctrl+wheel zoom when zoom is supported; there "
        "are no on-screen buttons"},
    UnmappedSetting{"text zoom", "no text-only zoom in Qt WebEngine; only the page zoom"},
    UnmappedSetting{"initial scale", "a mobile viewport option; the desktop engine has none"},
    UnmappedSetting{
        "developer inspection of the page",
        "no switch: the view never gets a developer-tools page, so there is no Inspect entry"},
    UnmappedSetting{"find-in-page interaction", "no built-in find bar; the view binds no find key"},
    UnmappedSetting{
        "touch-screen and mobile engine options",
        "bounce, over-scroll, scroll-bar style, data detectors, link previews, inline media, "
        "payment interfaces, forced dark rendering and the like have no desktop counterpart"},
};

} // namespace

// The span views the namespace-level constant array, so it stays valid for the whole run; its
// entries are string literals.
std::span<const UnmappedSetting> unmappedSettings() {
    return unmapped;
}

// Sets each mapped attribute from its row, overwriting whatever the settings object held, so
// applying the same value twice gives the same result.
void applyToSettings(const WebViewSettings& s, QWebEngineSettings& e) {
    using A = QWebEngineSettings;
    e.setAttribute(A::JavascriptEnabled, s.javaScriptEnabled);
    e.setAttribute(A::JavascriptCanOpenWindows, s.javaScriptCanOpenWindowsAutomatically);
    e.setAttribute(A::PlaybackRequiresUserGesture, s.mediaPlaybackRequiresUserGesture);
    // Images load automatically only when all three rows allow it: loadsImagesAutomatically true
    // with either block row true still turns automatic loading off, which is the only effect the
    // two block rows can have.
    e.setAttribute(A::AutoLoadImages,
                   s.loadsImagesAutomatically && !s.blockNetworkImage && !s.blockNetworkLoads);
    e.setAttribute(A::LocalStorageEnabled, s.domStorageEnabled);
    e.setAttribute(A::LocalContentCanAccessFileUrls, s.allowFileAccessFromFileUrls);
    e.setAttribute(A::LocalContentCanAccessRemoteUrls, s.allowUniversalAccessFromFileUrls);
    // The row says whether to disable and the engine switch whether to enable, hence the negation.
    e.setAttribute(A::ErrorPageEnabled, !s.disableDefaultErrorPage);
    // There is one engine switch for both bars, so hiding either bar hides both.
    e.setAttribute(A::ShowScrollBars, s.verticalScrollBarEnabled && s.horizontalScrollBarEnabled);
    e.setAttribute(A::FullScreenSupportEnabled, s.fullScreenEnabled);
    // The single hardware-acceleration row drives both the 2D canvas switch and the WebGL switch.
    e.setAttribute(A::Accelerated2dCanvasEnabled, s.hardwareAcceleration);
    e.setAttribute(A::WebGLEnabled, s.hardwareAcceleration);
    e.setAttribute(A::PrintElementBackgrounds, s.printBackgrounds);

    // Font families, font sizes and the default encoding are handed over unchanged.
    e.setFontFamily(A::StandardFont, s.standardFontFamily);
    e.setFontFamily(A::SerifFont, s.serifFontFamily);
    e.setFontFamily(A::SansSerifFont, s.sansSerifFontFamily);
    e.setFontFamily(A::FixedFont, s.fixedFontFamily);
    e.setFontFamily(A::CursiveFont, s.cursiveFontFamily);
    e.setFontFamily(A::FantasyFont, s.fantasyFontFamily);
    e.setFontSize(A::DefaultFontSize, s.defaultFontSize);
    e.setFontSize(A::DefaultFixedFontSize, s.defaultFixedFontSize);
    e.setFontSize(A::MinimumFontSize, s.minimumFontSize);
    e.setFontSize(A::MinimumLogicalFontSize, s.minimumLogicalFontSize);
    e.setDefaultTextEncoding(s.defaultTextEncoding);

    // Addresses of schemes the engine does not know (mailto:, tel:, meeting and chat programs) come
    // to the page's navigation filter, which answers them itself (the engine is never let hand them
    // to the system): refused outright here, they would reach neither the filter nor the user.
    e.setUnknownUrlSchemePolicy(A::AllowAllUnknownUrlSchemes);
}

void applyToProfile(const WebViewSettings& s, QWebEngineProfile& profile) {
    // No cache at all when caching is off; otherwise incognito keeps it in memory and a normal
    // profile on disk, so cacheEnabled true with incognito true gives MemoryHttpCache.
    if (!s.cacheEnabled)
        profile.setHttpCacheType(QWebEngineProfile::NoCache);
    else
        profile.setHttpCacheType(s.incognito ? QWebEngineProfile::MemoryHttpCache
                                             : QWebEngineProfile::DiskHttpCache);
    // Session cookies too: sites keep "remember me" logins in them, and a site app that forgets the
    // login at every start is the first thing its users notice.
    if (!s.incognito)
        profile.setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    // A configured user agent replaces the engine's; an empty one keeps the engine's default.
    if (!s.userAgent.isEmpty())
        profile.setHttpUserAgent(s.userAgent);
    // The name is appended to whichever agent is now set, joined by one space: agent "X" and name
    // "App" give "X App".
    if (!s.applicationNameForUserAgent.isEmpty())
        profile.setHttpUserAgent(profile.httpUserAgent() + QLatin1Char(' ') +
                                 s.applicationNameForUserAgent);
}

// The switches go through the page's settings object first, then the background and zoom, which
// belong to the page itself.
void applyToPage(const WebViewSettings& s, QWebEnginePage& page) {
    applyToSettings(s, *page.settings());
    // Only two backgrounds are possible: transparent when asked for, white otherwise.
    page.setBackgroundColor(s.transparentBackground ? QColor(Qt::transparent) : QColor(Qt::white));
    // pageZoom goes to the engine unchanged; nothing clamps it here.
    page.setZoomFactor(s.pageZoom);
}

} // namespace webengine
