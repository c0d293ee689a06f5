#include "site/downloads/download_file_name.h"

#include <QTextBoundaryFinder>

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

QString fitted(const QString& name) {
    if (name.toUtf8().size() <= maxNameBytes)
        return name;
    // The extension: from the last dot, or from ".tar." for a compressed archive; only a short
    // one (".pdf", ".tar.gz"), and never a leading dot.
    constexpr qsizetype maxExtensionBytes = 16;
    qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const qsizetype tar = name.lastIndexOf(QLatin1String(".tar."), -1, Qt::CaseInsensitive);
        if (tar > 0 && tar == name.lastIndexOf(QLatin1Char('.'), dot - 1))
            dot = tar;
    }
    QString extension;
    if (dot > 0 && name.mid(dot).toUtf8().size() <= maxExtensionBytes)
        extension = name.mid(dot);
    const QString stem = name.left(name.size() - extension.size());

    // Whole characters (a base letter with its marks, a pair of surrogates) only.
    const qsizetype room = maxNameBytes - extension.toUtf8().size();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0;
         next = characters.toNextBoundary()) {
        if (QStringView(stem).left(next).toUtf8().size() > room)
            break;
        end = next;
    }
    QString cut = stem.left(end);
    while (!cut.isEmpty() && (cut.back().isSpace() || cut.back() == QLatin1Char('.')))
        cut.chop(1);
    return cut + extension;
}

} // namespace downloadname
