#pragma once

// Why a page could not be shown, as the program's own page tells it: a small fixed set, never the
// engine's own error text.
enum class LoadFailureKind {
    Unknown,
    NoConnection,    // no network, host name not found, connection refused or reset
    Certificate,     // the site's security certificate is not trusted
    HttpStatus,      // the site answered with an error status (code)
    UnusableAddress, // the configured address is not a web address that can be opened
    PageCrashed,     // the page's process ended (a crash, or ended from outside)
    PageOutOfMemory, // the page's process was ended for taking too much memory
};

struct LoadFailureReason {
    LoadFailureKind kind = LoadFailureKind::Unknown;
    int code = 0; // the HTTP status, the engine's error number, or the page process's exit code
};
