#pragma once

#include <QString>
#include <QStringList>

class QWebEngineProfile;

// The engine's spell checker, for English (US), Arabic and the system's own language where the
// program has a dictionary for it. The dictionaries are made when the program is built
// (dictionaries.cmake) and live in data/dictionaries/ of the program folder.
namespace spelling {

// The dictionaries' folder of the program folder whose data folder is `dataFolder`.
QString dictionariesIn(const QString& dataFolder);

// Points the engine at `folder` for its dictionaries. It reads the place once, when it first
// looks for a dictionary: call before the first profile is made.
void useDictionariesIn(const QString& folder);

// The languages to check, each the base name of a dictionary in `folder`: en_US and ar, then the
// system's language (`systemLocale` as "de_DE", or its language alone, "de") when its dictionary
// is there. The engine checks a word against all of them.
QStringList languages(const QString& folder, const QString& systemLocale);

// Turns the spell checker of `profile` on for the languages above (the system's from QLocale).
void turnOn(QWebEngineProfile& profile, const QString& folder);

} // namespace spelling
