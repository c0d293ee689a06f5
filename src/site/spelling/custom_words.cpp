#include "site/spelling/custom_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWebEngineProfile>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype longestWordBytes = 99;

} // namespace

CustomWords::CustomWords(QString file)
    : m_file(std::move(file)) {}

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
    QByteArray list;
    QFile in(m_file);
    if (in.open(QIODevice::ReadOnly))
        list = in.readAll();
    in.close();
    const QByteArray line = word.toUtf8();
    if (!list.split('\n').contains(line)) {
        if (!list.isEmpty() && !list.endsWith('\n'))
            list += '\n';
        list += line + '\n';
        QDir().mkpath(QFileInfo(m_file).path());
        QSaveFile out(m_file);
        if (!out.open(QIODevice::WriteOnly) || out.write(list) != list.size() || !out.commit()) {
            std::fprintf(stderr, "The word was not added to %s: %s\n",
                         qPrintable(QDir::toNativeSeparators(m_file)),
                         qPrintable(out.errorString()));
            return false;
        }
    }
    m_words.insert(word);
    return true;
}
