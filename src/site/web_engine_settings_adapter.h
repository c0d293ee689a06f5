#pragma once

#include "site/web_view_settings.h"

#include <span>

class QWebEngineProfile;
class QWebEngineSettings;
class QWebEnginePage;

// Applies a WebViewSettings value to Qt WebEngine: the page's settings, the profile, the page and
// the view. Rows that Qt WebEngine has no switch for are listed in unmappedSettings() with what the
// engine does instead, so that nothing of the configuration is dropped without a word.
namespace webengine {

struct UnmappedSetting {
    const char* setting;
    const char* whatHappensInstead;
};

std::span<const UnmappedSetting> unmappedSettings();

void applyToSettings(const WebViewSettings& settings, QWebEngineSettings& engineSettings);
void applyToProfile(const WebViewSettings& settings, QWebEngineProfile& profile);
void applyToPage(const WebViewSettings& settings, QWebEnginePage& page);

} // namespace webengine
