#include "toolkit/profile_file.h"

#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace profilefile {

namespace {

QString describe(platform::FileKind kind) {
    switch (kind) {
    case platform::FileKind::Folder:
        return QStringLiteral("not a regular file (a folder)");
    case platform::FileKind::Fifo:
        return QStringLiteral("not a regular file (a FIFO)");
    case platform::FileKind::Device:
        return QStringLiteral("not a regular file (a device)");
    case platform::FileKind::Socket:
        return QStringLiteral("not a regular file (a socket)");
    default:
        return QStringLiteral("not a regular file");
    }
}

std::optional<QByteArray> ignore(const QString& file, const QString& why) {
    std::fprintf(stderr, "Ignoring %s: %s\n", qPrintable(QDir::toNativeSeparators(file)),
                 qPrintable(why));
    return std::nullopt;
}

// Why what stands at `file` is not to be read, from a look that opens nothing; empty for a
// regular file within the limit, and for nothing there (`kind` says which).
QString refusal(const QString& file, qint64 sizeLimit, platform::FileKind& kind) {
    kind = platform::fileKind(file.toStdString());
    if (kind == platform::FileKind::Missing)
        return {};
    if (kind != platform::FileKind::Regular)
        return describe(kind);
    if (const qint64 size = QFileInfo(file).size(); size > sizeLimit)
        return QStringLiteral("%1 bytes, more than such a file holds (%2)")
            .arg(size)
            .arg(sizeLimit);
    return {};
}

} // namespace

std::optional<QByteArray> read(const QString& file, qint64 sizeLimit) {
    if (file.isEmpty())
        return std::nullopt;
    // A look first, which opens nothing: a device is never opened at all.
    platform::FileKind kind = platform::FileKind::Missing;
    if (const QString why = refusal(file, sizeLimit, kind); !why.isEmpty())
        return ignore(file, why);
    if (kind == platform::FileKind::Missing)
        return std::nullopt;
    // Checked again once open: something put in its place since the look holds nobody either.
    const std::optional<std::string> bytes =
        platform::readRegularFile(file.toStdString(), sizeLimit);
    if (!bytes)
        return ignore(file, QStringLiteral("not a regular file that can be read"));
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

bool removeUnlessReadable(const QString& file, qint64 sizeLimit) {
    if (file.isEmpty())
        return true;
    platform::FileKind kind = platform::FileKind::Missing;
    const QString why = refusal(file, sizeLimit, kind);
    if (why.isEmpty())
        return true;
    std::fprintf(stderr, "Removing %s: %s\n", qPrintable(QDir::toNativeSeparators(file)),
                 qPrintable(why));
    return QFile::remove(file);
}

QString write(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file).path());
    if (const QFileInfo info(file); info.isSymLink() || (info.exists() && !info.isFile()))
        QFile::remove(file);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return out.errorString().isEmpty() ? QStringLiteral("not written") : out.errorString();
    return {};
}

} // namespace profilefile
