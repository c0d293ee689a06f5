#pragma once

#include <QString>
#include <QStringList>

// The web view configuration of the site page, as one value: every row of the table the site view
// is made with, holding that row's value as its default. Made once per page state and never
// changed; web_engine_settings_adapter.cpp applies it to the engine. The rows marked "not read"
// have no switch in Qt WebEngine: nothing reads them, and the adapter's list says what the engine
// does instead.
struct WebViewSettings {
    // Scripts
    bool javaScriptEnabled = true;
    bool javaScriptCanOpenWindowsAutomatically = false; // without a user gesture
    bool geolocationEnabled = true;                     // not read

    // Windows: new-window requests are answered by the page's handler, the view opens none itself.
    bool supportMultipleWindows = false; // not read

    // Media
    bool mediaPlaybackRequiresUserGesture = true;

    // Loading
    bool loadsImagesAutomatically = true;
    bool blockNetworkImage = false;
    bool blockNetworkLoads = false;
    QStringList resourceCustomSchemes; // not read; custom address schemes handled by the page: none
    QStringList contentBlockers;       // not read; none

    // Identity: empty means the engine's own user agent, with nothing appended.
    QString userAgent;
    QString applicationNameForUserAgent;

    // Storage
    bool cacheEnabled = true; // with the engine's default cache mode
    bool incognito = false;
    bool domStorageEnabled = true;
    bool databaseEnabled = true;          // not read
    bool thirdPartyCookiesEnabled = true; // not read
    bool saveFormData = true;             // not read

    // Safety
    bool safeBrowsingEnabled = true;             // not read
    bool fraudulentWebsiteWarningEnabled = true; // not read
    bool upgradeKnownHostsToHttps = true;        // not read
    bool siteSpecificQuirksMode = true;          // not read

    // Files
    bool allowFileAccess = true; // not read
    bool allowFileAccessFromFileUrls = false;
    bool allowUniversalAccessFromFileUrls = false;

    // Look
    bool transparentBackground = false;
    bool disableDefaultErrorPage = false;
    bool disableContextMenu = false;
    bool verticalScrollBarEnabled = true;
    bool horizontalScrollBarEnabled = true;
    bool disableVerticalScroll = false;   // not read
    bool disableHorizontalScroll = false; // not read
    bool fullScreenEnabled = true;        // page elements may go full screen
    bool hardwareAcceleration = true;
    bool printBackgrounds = false;

    // Zoom
    bool supportZoom = true;
    bool builtInZoomControls = true;
    bool displayZoomControls = false; // not read; on-screen zoom buttons
    int textZoom = 100;               // not read; per cent
    double pageZoom = 1.0;
    int initialScale = 0; // not read

    // Fonts: the serif family is deliberately the sans-serif face, like the standard family.
    QString standardFontFamily = QStringLiteral("sans-serif");
    QString serifFontFamily = QStringLiteral("sans-serif");
    QString sansSerifFontFamily = QStringLiteral("sans-serif");
    QString fixedFontFamily = QStringLiteral("monospace");
    QString cursiveFontFamily = QStringLiteral("cursive");
    QString fantasyFontFamily = QStringLiteral("fantasy");
    int defaultFontSize = 16;
    int defaultFixedFontSize = 16;
    int minimumFontSize = 0;
    int minimumLogicalFontSize = 8;

    // Text
    QString defaultTextEncoding = QStringLiteral("UTF-8");

    // Tools
    bool isInspectable = false;            // not read; developer inspection of the page
    bool isFindInteractionEnabled = false; // not read
};
