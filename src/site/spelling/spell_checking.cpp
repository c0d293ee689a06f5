#include "site/spelling/spell_checking.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWebEngineProfile>

#include <algorithm>

namespace spelling {

namespace {

bool hasDictionary(const QString& folder, const QString& language) {
    return QFileInfo(folder + QLatin1Char('/') + language + QStringLiteral(".bdic")).isFile();
}

QString languageOf(const QString& dictionary) {
    return dictionary.section(QLatin1Char('_'), 0, 0);
}

} // namespace

QString dictionariesIn(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/" TESSARINE_DICTIONARIES_FOLDER);
}

void useDictionariesIn(const QString& folder) {
    qputenv("QTWEBENGINE_DICTIONARIES_PATH", QDir::toNativeSeparators(folder).toLocal8Bit());
}

QStringList languages(const QString& folder, const QString& systemLocale) {
    QStringList chosen;
    for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("ar")})
        if (hasDictionary(folder, language))
            chosen << language;
    // "de_DE.UTF-8" and "de-DE" name the same language as de_DE. A language already checked is
    // not added again in another country's spelling (en_GB beside en_US, ar_EG beside ar).
    const QString system = systemLocale.section(QLatin1Char('.'), 0, 0).replace('-', '_');
    const QString systemLanguage = languageOf(system);
    const bool covered = std::any_of(chosen.begin(), chosen.end(), [&](const QString& language) {
        return languageOf(language) == systemLanguage;
    });
    if (!covered && !system.isEmpty()) {
        for (const QString& candidate : {system, systemLanguage}) {
            if (hasDictionary(folder, candidate)) {
                chosen << candidate;
                break;
            }
        }
    }
    return chosen;
}

void turnOn(QWebEngineProfile& profile, const QString& folder) {
    const QStringList checked = languages(folder, QLocale::system().name());
    if (checked.isEmpty())
        return; // nothing would be underlined: leave the checker off rather than idle
    profile.setSpellCheckLanguages(checked);
    profile.setSpellCheckEnabled(true);
}

} // namespace spelling
