#pragma once

#include "site/page/web_view_settings.h"

class QWebEngineProfile;
class QWebEngineSettings;
class QWebEnginePage;

// Applies a WebViewSettings value to Qt WebEngine: the page's settings, the profile and the page.
// The rows that Qt WebEngine has no switch for are listed, with what the engine does instead, in
// web_engine_settings_adapter.cpp.
namespace webengine {

void applyToSettings(const WebViewSettings& settings, QWebEngineSettings& engineSettings);
void applyToProfile(const WebViewSettings& settings, QWebEngineProfile& profile);
void applyToPage(const WebViewSettings& settings, QWebEnginePage& page);

} // namespace webengine
