/*
 * Makes a site's proposed file name fit to save: it keeps the part after the last slash or
 * backslash, drops hidden and direction-changing characters, swaps Windows-forbidden ones for '_',
 * and trims blanks and dots at both ends.
 */
#include "site/downloads/download_file_name.h"

namespace downloadname {

namespace {

bool isDropped(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isForbiddenOnWindows(char16_t c) {
    return c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

} // namespace

QString plain(const QString& fromSite) {
    const qsizetype separator =
        std::max(fromSite.lastIndexOf(QLatin1Char('/')), fromSite.lastIndexOf(QLatin1Char('\\')));
    QString name;
    // With no separator both searches give -1, so mid(0) keeps everything; "a/b\c" keeps "c".
    for (const QChar c : fromSite.mid(separator + 1)) {
        if (isDropped(c.unicode()))
            continue;
        name += isForbiddenOnWindows(c.unicode()) ? QChar(u'_') : c;
    }
    auto isEdge = [](QChar c) { return c.isSpace() || c == QLatin1Char('.'); };
    qsizetype begin = 0;
    while (begin < name.size() && isEdge(name[begin]))
        ++begin;
    qsizetype end = name.size();
    while (end > begin && isEdge(name[end - 1]))
        --end;
    return name.mid(begin, end - begin);
}

} // namespace downloadname
