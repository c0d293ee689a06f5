/*
 * Builds the paths of the site apps' web profiles: a fixed maker and product root under the user's
 * data and cache folders, with one folder per window title inside it.
 */
#include "toolkit/profile_place.h"

#include "core/install_layout.h"

#include <QStandardPaths>
#include <QUrl>

namespace profileplace {

namespace {

QString relativeRoot() {
    return QLatin1Char('/') + QLatin1String(layout::companyName) + QLatin1Char('/') +
           QLatin1String(layout::productName) + QStringLiteral("/WebProfiles");
}

QString relativeFolder(const QString& windowTitle) {
    return relativeRoot() + QLatin1Char('/') + folderName(windowTitle);
}

} // namespace

QString folderName(const QString& windowTitle) {
    // Spaces stay as they are, and every byte outside the unreserved characters is
    // percent-encoded, so "a/b" becomes "a%2Fb"; "." and ".." pass through unchanged, hence the
    // check below.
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

QString storageRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + relativeRoot();
}

QString cacheRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + relativeRoot();
}

} // namespace profileplace
