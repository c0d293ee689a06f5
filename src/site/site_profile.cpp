#include "site/site_profile.h"

#include "site/web_engine_settings_adapter.h"

#include <QStandardPaths>
#include <QUrl>
#include <QWebEngineProfile>

namespace siteprofile {

QString folderName(const QString& windowTitle) {
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(windowTitle, " "));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QLatin1Char('_') + name;
    return name;
}

QWebEngineProfile* create(const QString& windowTitle, const WebViewSettings& settings) {
    if (settings.incognito) {
        auto* profile = new QWebEngineProfile;
        webengine::applyToProfile(settings, *profile);
        return profile;
    }
    // Qt's own default place follows the application name, which every copy changes to its own;
    // the profiles of all copies are kept together under the fixed maker and product names instead.
    const QString relative =
        QStringLiteral("/Veltorum/Tessarine/WebProfiles/") + folderName(windowTitle);
    auto* profile = new QWebEngineProfile(folderName(windowTitle));
    profile->setPersistentStoragePath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + relative);
    profile->setCachePath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          relative);
    webengine::applyToProfile(settings, *profile);
    return profile;
}

} // namespace siteprofile
