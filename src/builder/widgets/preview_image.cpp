/*
 * Reads a file under a size cap and decodes its bytes from memory into an image, keeping the
 * largest of up to 64 images the file holds. A failed read or an undecodable file gives a null
 * QImage.
 */
#include "builder/widgets/preview_image.h"

#include "platform/regular_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <optional>
#include <string>

QImage readPreviewImage(const QString& path) {
    const std::optional<std::string> bytes =
        platform::readRegularFile(path.toStdString(), previewFileSizeLimit);
    if (!bytes)
        return {};
    QByteArray data = QByteArray::fromStdString(*bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The extension is a hint only; the content decides when it is wrong.
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
    QImage best;
    int index = 0;
    do {
        const QImage candidate = reader.read();
        if (candidate.isNull())
            break;
        // Frames are compared by pixel area; on a tie the earlier frame is kept.
        if (best.isNull() || candidate.width() * candidate.height() > best.width() * best.height())
            best = candidate;
        ++index;
    } while (index < 64 && reader.jumpToNextImage());
    return best;
}
