#include "site/page/site_profile.h"

#include "site/page/web_engine_settings_adapter.h"
#include "toolkit/profile_place.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QWebEngineProfile>

namespace siteprofile {

namespace {

// The engine gives a profile a first place when it is made, before any other can be given:
// <data location>/QtWebEngine/<storage name>, the data location being formed from the
// application's organisation and name, and it writes the profile's preferences there at once. In
// a process that holds several apps the application name is one of them, so another app's files
// would land under that app's name. For as long as the profile is made, the two names are those
// of the app's own profile folder, so that the first place lies inside it and goes with it.
class NamedAfterProfileFolder final {
public:
    explicit NamedAfterProfileFolder(const QString& windowTitle)
        : m_organization(QCoreApplication::organizationName())
        , m_application(QCoreApplication::applicationName()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString own = profileplace::storageFolder(windowTitle);
        if (data.isEmpty() || !own.startsWith(data + QLatin1Char('/')))
            return;
        const QString relative = own.mid(data.size() + 1);
        const qsizetype last = relative.lastIndexOf(QLatin1Char('/'));
        QCoreApplication::setOrganizationName(relative.left(last));
        QCoreApplication::setApplicationName(relative.mid(last + 1));
        m_changed = true;
        // A system that would form the place otherwise keeps the names as they were.
        if (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) != own)
            restore();
    }
    ~NamedAfterProfileFolder() { restore(); }
    NamedAfterProfileFolder(const NamedAfterProfileFolder&) = delete;
    NamedAfterProfileFolder& operator=(const NamedAfterProfileFolder&) = delete;

private:
    void restore() {
        if (!m_changed)
            return;
        QCoreApplication::setApplicationName(m_application);
        QCoreApplication::setOrganizationName(m_organization);
        m_changed = false;
    }

    QString m_organization;
    QString m_application;
    bool m_changed = false;
};

} // namespace

QWebEngineProfile* create(const QString& windowTitle, const WebViewSettings& settings) {
    if (settings.incognito) {
        auto* profile = new QWebEngineProfile;
        webengine::applyToProfile(settings, *profile);
        return profile;
    }
    // Qt's own default place follows the application name, which every copy changes to its own;
    // the profiles of all copies are kept together under the fixed maker and product names instead.
    QWebEngineProfile* profile = nullptr;
    {
        const NamedAfterProfileFolder named(windowTitle);
        profile = new QWebEngineProfile(profileplace::folderName(windowTitle));
    }
    profile->setPersistentStoragePath(profileplace::storageFolder(windowTitle));
    profile->setCachePath(profileplace::cacheFolder(windowTitle));
    webengine::applyToProfile(settings, *profile);
    return profile;
}

} // namespace siteprofile
