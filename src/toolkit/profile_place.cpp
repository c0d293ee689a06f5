#include "toolkit/profile_place.h"

#include "app/install_layout.h"

#include <QStandardPaths>
#include <QUrl>

namespace profileplace {

namespace {

QString relativeFolder(const QString& windowTitle) {
    static const QString makerAndProduct = QLatin1Char('/') + QLatin1String(layout::companyName) +
                                           QLatin1Char('/') + QLatin1String(layout::productName);
    return makerAndProduct + QStringLiteral("/WebProfiles/") + folderName(windowTitle);
}

} // namespace

QString folderName(const QString& windowTitle) {
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(windowTitle, " "));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QLatin1Char('_') + name;
    return name;
}

QString storageFolder(const QString& windowTitle) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           relativeFolder(windowTitle);
}

QString cacheFolder(const QString& windowTitle) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           relativeFolder(windowTitle);
}

} // namespace profileplace
