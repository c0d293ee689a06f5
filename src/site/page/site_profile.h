#pragma once

#include "site/page/web_view_settings.h"

#include <QString>

class QWebEngineProfile;

namespace siteprofile {

// The persistent web profile of one installed app, named after its window title and kept in the
// user's data folder under Veltorum/Tessarine/WebProfiles/, its cache under the user's cache
// folder (toolkit/profile_place.h); settings applied. Whatever the engine writes for the profile
// lies in these two folders, also in a process that holds several apps. The caller owns it and
// deletes it after every page that uses it.
QWebEngineProfile* create(const QString& windowTitle, const WebViewSettings& settings);

} // namespace siteprofile
