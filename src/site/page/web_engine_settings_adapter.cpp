#include "site/page/web_engine_settings_adapter.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace webengine {

// The rows of the configuration that Qt WebEngine 6.4 has no switch for, and what the engine does
// instead, so that nothing of it is dropped without a word:
// - geolocation available to scripts: no engine switch: scripts may ask, and every request is put
//   to the user in the permission dialog; nothing is granted silently.
// - the view itself supports several windows: no engine switch: the view makes no window of its
//   own; new-window requests go to the browser, and only sized pop-ups (a sign-in window) open in a
//   small window of the program.
// - network images blocked: no switch apart from automatic image loading; nothing is blocked.
// - all network loads blocked: no engine switch; nothing is blocked.
// - custom address schemes handled by the page: no scheme handler is installed; addresses of
//   unknown schemes are refused, so a link cannot start a program on the machine.
// - content blockers: no request interceptor is installed.
// - application name appended to the user agent: no engine switch: appended by hand to the
//   profile's user agent when not empty.
// - web databases: no switch of its own: IndexedDB is always available and kept in the persistent
//   profile.
// - cross-site cookies: no engine switch: accepted, since no cookie filter is installed.
// - save form data: Qt WebEngine 6.4 has no form-data (autofill) store.
// - safe browsing: Qt WebEngine is built without Safe Browsing.
// - fraudulent web site warning: Qt WebEngine is built without Safe Browsing and its warnings.
// - upgrade known hosts to HTTPS: no switch: the engine's HSTS handling (preload list and
//   Strict-Transport-Security) is always on.
// - site-specific compatibility quirks: no switch: the engine's built-in quirks always apply.
// - file access: no switch: file addresses can always be loaded (the offline page is one).
// - vertical and horizontal scroll bars separately: one switch for both; shown when both are shown.
// - vertical and horizontal scrolling: no switch: scrolling is always possible.
// - built-in zoom controls and on-screen zoom buttons: no engine switch: the view's own keys and
//   Ctrl+wheel zoom when zoom is supported; there are no on-screen buttons.
// - text zoom: no text-only zoom in Qt WebEngine; only the page zoom.
// - initial scale: a mobile viewport option; the desktop engine has none.
// - developer inspection of the page: no switch: the view never gets a developer-tools page, so
//   there is no Inspect entry.
// - find-in-page interaction: no engine switch: the mobile engines' find panel has no counterpart;
//   the site app's own find bar (Ctrl+F) is always there.
// - touch-screen and mobile engine options: bounce, over-scroll, scroll-bar style, data detectors,
//   link previews, inline media, payment interfaces, forced dark rendering and the like have no
//   desktop counterpart.

namespace {

// The engine takes a family setting as the name of one face: the generic name "sans-serif" is no
// face it knows, and it falls back to its own default (a serif face). The family the system
// resolves that generic name to is handed over instead.
QString faceFamily(const QString& family) {
    if (family != QLatin1String("sans-serif"))
        return family;
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    const QString resolved = QFontInfo(font).family();
    return resolved.isEmpty() ? family : resolved;
}

} // namespace

void applyToSettings(const WebViewSettings& s, QWebEngineSettings& e) {
    using A = QWebEngineSettings;
    e.setAttribute(A::JavascriptEnabled, s.javaScriptEnabled);
    e.setAttribute(A::JavascriptCanOpenWindows, s.javaScriptCanOpenWindowsAutomatically);
    e.setAttribute(A::PlaybackRequiresUserGesture, s.mediaPlaybackRequiresUserGesture);
    e.setAttribute(A::AutoLoadImages,
                   s.loadsImagesAutomatically && !s.blockNetworkImage && !s.blockNetworkLoads);
    e.setAttribute(A::LocalStorageEnabled, s.domStorageEnabled);
    e.setAttribute(A::LocalContentCanAccessFileUrls, s.allowFileAccessFromFileUrls);
    e.setAttribute(A::LocalContentCanAccessRemoteUrls, s.allowUniversalAccessFromFileUrls);
    e.setAttribute(A::ErrorPageEnabled, !s.disableDefaultErrorPage);
    e.setAttribute(A::ShowScrollBars, s.verticalScrollBarEnabled && s.horizontalScrollBarEnabled);
    e.setAttribute(A::FullScreenSupportEnabled, s.fullScreenEnabled);
    e.setAttribute(A::Accelerated2dCanvasEnabled, s.hardwareAcceleration);
    e.setAttribute(A::WebGLEnabled, s.hardwareAcceleration);
    e.setAttribute(A::PrintElementBackgrounds, s.printBackgrounds);
    // A page's "Copy" buttons write to the clipboard (navigator.clipboard.writeText, copy
    // commands). Reading it stays refused: the engine has no question for it, and a page would
    // otherwise read whatever the user copied elsewhere without a word.
    e.setAttribute(A::JavascriptCanAccessClipboard, true);
    e.setAttribute(A::JavascriptCanPaste, false);
    // A meeting site may ask to share the screen; the permission question decides.
    e.setAttribute(A::ScreenCaptureEnabled, true);

    e.setFontFamily(A::StandardFont, faceFamily(s.standardFontFamily));
    e.setFontFamily(A::SerifFont, faceFamily(s.serifFontFamily));
    e.setFontFamily(A::SansSerifFont, faceFamily(s.sansSerifFontFamily));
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
    if (!s.cacheEnabled)
        profile.setHttpCacheType(QWebEngineProfile::NoCache);
    else
        profile.setHttpCacheType(s.incognito ? QWebEngineProfile::MemoryHttpCache
                                             : QWebEngineProfile::DiskHttpCache);
    // Session cookies too: sites keep "remember me" logins in them, and a site app that forgets the
    // login at every start is the first thing its users notice.
    if (!s.incognito)
        profile.setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    if (!s.userAgent.isEmpty())
        profile.setHttpUserAgent(s.userAgent);
    if (!s.applicationNameForUserAgent.isEmpty())
        profile.setHttpUserAgent(profile.httpUserAgent() + QLatin1Char(' ') +
                                 s.applicationNameForUserAgent);
}

void applyToPage(const WebViewSettings& s, QWebEnginePage& page) {
    applyToSettings(s, *page.settings());
    page.setBackgroundColor(s.transparentBackground ? QColor(Qt::transparent) : QColor(Qt::white));
    page.setZoomFactor(s.pageZoom);
}

} // namespace webengine
