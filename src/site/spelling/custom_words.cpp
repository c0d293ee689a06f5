#include "site/spelling/custom_words.h"

#include "toolkit/profile_file.h"

#include <QDir>
#include <QWebEngineProfile>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype longestWordBytes = 99;
// Well above the engine's own most: 50,000 words of at most 99 bytes, a line each, and a line of
// its checksum.
constexpr qint64 largestFile = 8 << 20;

} // namespace

CustomWords::CustomWords(QString file)
    : m_file(std::move(file)) {
    // The engine reads the list itself, to its end, when a page first checks spelling: a link to
    // /dev/zero there would fill the memory, a FIFO hold one of its threads. Such a thing goes now,
    // before any page.
    profilefile::removeUnlessReadable(m_file, largestFile);
}

QString CustomWords::fileFor(const QWebEngineProfile& profile) {
    if (profile.isOffTheRecord() || profile.persistentStoragePath().isEmpty())
        return {};
    return profile.persistentStoragePath() + QStringLiteral("/Custom Dictionary.txt");
}

bool CustomWords::isAcceptable(const QString& word) {
    if (word.isEmpty() || word.toUtf8().size() > longestWordBytes)
        return false;
    return std::none_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); });
}

bool CustomWords::contains(const QString& word) const {
    return m_words.contains(word);
}

bool CustomWords::add(const QString& word) {
    if (!isAcceptable(word))
        return false;
    if (m_file.isEmpty()) {
        m_words.insert(word);
        return true;
    }
    // The list as the engine left it, then the word; the engine itself only writes it when it is
    // told of a word, which this program never does, so nothing of ours is overwritten.
    // Anything but a regular file of a sane size in its place is replaced by a list of this word.
    QByteArray list = profilefile::read(m_file, largestFile).value_or(QByteArray());
    const QByteArray line = word.toUtf8();
    if (!list.split('\n').contains(line)) {
        if (!list.isEmpty() && !list.endsWith('\n'))
            list += '\n';
        list += line + '\n';
        if (const QString error = profilefile::write(m_file, list); !error.isEmpty()) {
            std::fprintf(stderr, "The word was not added to %s: %s\n",
                         qPrintable(QDir::toNativeSeparators(m_file)), qPrintable(error));
            return false;
        }
    }
    m_words.insert(word);
    return true;
}
