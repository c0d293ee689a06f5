#pragma once

#include <QString>

class QWebEngineProfile;

// The engine names itself in its user agent ("QtWebEngine/6.4.2"), and some large sign-in
// services turn away any browser that says it is embedded. The site app sends the engine's
// string without that one token, so the site sees the Chromium browser it really is.
namespace browseridentity {

// The user agent without its "QtWebEngine/<version>" token; everything else stays as it is.
QString withoutEngineToken(const QString& userAgent);

// Sets the profile's user agent to its current one without the engine token.
void apply(QWebEngineProfile& profile);

} // namespace browseridentity
