#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The small files a site app keeps in its profile (the permission answers, the zoom of each site,
// the window's size, the added words), read and written one way. Anything may stand in their
// place: a FIFO, whose opening waits for a writer that never comes, a link to a device such as
// /dev/zero, whose reading never ends, a file of gigabytes. Only a regular file of at most the
// size its owner gives is read, without ever waiting; anything else is reported on stderr and
// taken for no file, and the next write replaces it with a regular file of the program's own.
namespace profilefile {

// The bytes of `file` (a link counting as what it points to). Nothing when no file is there, and
// nothing, reported as "Ignoring <file>: <why>", for anything but a regular file of at most
// `sizeLimit` bytes that can be read.
std::optional<QByteArray> read(const QString& file, qint64 sizeLimit);

// For a file that another part reads without these guards (the engine's own word list): removes
// anything but a regular file of at most `sizeLimit` bytes from its place, reported as
// "Removing <file>: <why>". Opens nothing. Whether the place is free of such a thing now.
bool removeUnlessReadable(const QString& file, qint64 sizeLimit);

// Writes `bytes` as the whole of `file`, making its folder when missing. Written beside it and
// renamed over it, so an end in the middle leaves the last contents; a link or a special file in
// its place goes first, rather than the bytes going through it to wherever it leads. Empty when
// written, else why not.
QString write(const QString& file, const QByteArray& bytes);

} // namespace profilefile
