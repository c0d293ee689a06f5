#include "site/page/site_profile.h"

#include "site/page/web_engine_settings_adapter.h"
#include "toolkit/profile_place.h"

#include <QWebEngineProfile>

namespace siteprofile {

QWebEngineProfile* create(const QString& windowTitle, const WebViewSettings& settings) {
    if (settings.incognito) {
        auto* profile = new QWebEngineProfile;
        webengine::applyToProfile(settings, *profile);
        return profile;
    }
    // Qt's own default place follows the application name, which every copy changes to its own;
    // the profiles of all copies are kept together under the fixed maker and product names instead.
    auto* profile = new QWebEngineProfile(profileplace::folderName(windowTitle));
    profile->setPersistentStoragePath(profileplace::storageFolder(windowTitle));
    profile->setCachePath(profileplace::cacheFolder(windowTitle));
    webengine::applyToProfile(settings, *profile);
    return profile;
}

} // namespace siteprofile
