#pragma once

#include <QSet>
#include <QString>

class QWebEngineProfile;

// The words the user added to the dictionary, kept in the profile's own word list
// ("Custom Dictionary.txt", one word a line), which the engine reads when it starts. Qt WebEngine
// 6.4 has no call that hands a word to a running spell checker, so a word added now is no longer
// offered for correction in this run and is no longer underlined from the next start on.
class CustomWords final {
public:
    // An empty file keeps the words for this run only (a profile that keeps nothing on disk).
    // Made before the profile's first page: anything but a regular file of a sane size in the
    // list's place is removed (and reported), since the engine reads it without a limit.
    explicit CustomWords(QString file);

    // The word list of `profile`; empty for a profile that keeps nothing on disk.
    static QString fileFor(const QWebEngineProfile& profile);

    // Whether `word` can be a dictionary word: not empty, no white space, and no longer than the
    // engine keeps (99 bytes in UTF-8).
    static bool isAcceptable(const QString& word);

    bool contains(const QString& word) const;
    // Adds an acceptable word to the list and its file; false when it was not added (not
    // acceptable, or the file could not be written: reported on stderr).
    bool add(const QString& word);

private:
    const QString m_file;
    QSet<QString> m_words; // added in this run
};
