#pragma once

#include "site/own_pages/load_failure.h"

#include <QUrl>

#include <optional>

class QWebEngineNewWindowRequest;

// What the web view reports to the site page's handlers: only the data the handlers read.

// A page finished loading (a page of the site or the offline page).
struct LoadStopReport {
    QUrl url;
};

// A request failed, or its response carried an HTTP error status.
struct LoadFailureReport {
    QUrl url;
    std::optional<bool> isForMainFrame; // absent when the web view could not tell
    LoadFailureReason reason;
};

// The site asked for a new window; the address may be absent.
struct NewWindowReport {
    std::optional<QUrl> url;

    // The report of the engine's request: its address, when it has one.
    static NewWindowReport from(const QWebEngineNewWindowRequest& request);
};

// A document of the site navigated to an address the engine itself does not open (mailto:, tel:,
// or another program's scheme); the page stays where it is.
struct ExternalNavigationReport {
    QUrl url;
    bool isForMainFrame = true;
};
