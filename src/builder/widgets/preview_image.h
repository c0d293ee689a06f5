#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// Icon files are small: a file larger than this is no icon worth a preview, and decoding it would
// only cost memory and time.
inline constexpr std::uintmax_t previewFileSizeLimit = 16 * 1024 * 1024;

// The picture a preview shows for the image file at `path`: of the pictures in it (an .ico holds
// several) the largest, which scales down best. Only a regular file of at most
// previewFileSizeLimit bytes is read, without waiting (a FIFO or a device gives no picture, at
// once); a null image for anything that cannot be read or decoded. Blocking: run it on a worker.
QImage readPreviewImage(const QString& path);
