#pragma once

#include <QUrl>

#include <optional>

// What the web view reports to the site page's handlers: only the data the handlers read.

// A page finished loading (a page of the site or the offline page).
struct LoadStopReport {
    QUrl url;
};

// A request failed, or its response carried an HTTP error status.
struct LoadFailureReport {
    QUrl url;
    std::optional<bool> isForMainFrame; // absent when the web view could not tell
};

// The site asked for a new window; the address may be absent.
struct NewWindowReport {
    std::optional<QUrl> url;
};
