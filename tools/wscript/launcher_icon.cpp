/*
 * Reads each image of the icon file, keeps for each square width the deepest one converted to
 * ARGB32, and saves it as <N>x<N>/apps/<iconName>.png under the theme folder. Non-square images
 * are skipped. QMap orders sizes smallest first, and the first folder or save failure throws,
 * leaving the smaller sizes already written.
 */
#include "launcher_icon.h"

#include "core/error.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QString>

bool installThemeIcon(const std::string& iconFile, const std::string& themeFolder,
                      const std::string& iconName) {
    // The largest image of each square size; an .ico may hold one size at several colour depths.
    struct Held {
        int depth;
        QImage image;
    };
    QMap<int, Held> bySize;
    QImageReader reader(QString::fromStdString(iconFile));
    // A reported count of zero or less still reads the current image once.
    const int count = qMax(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The reader starts at the first image, so only later ones need a jump; a failed jump ends
        // reading and keeps what was gathered.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (image.isNull() || image.width() != image.height())
            continue;
        const auto held = bySize.constFind(image.width());
        // On equal depth the image read first stays.
        if (held == bySize.constEnd() || held->depth < image.depth())
            bySize.insert(image.width(),
                          {image.depth(), image.convertToFormat(QImage::Format_ARGB32)});
    }
    const QDir theme(QString::fromStdString(themeFolder));
    for (auto it = bySize.constBegin(); it != bySize.constEnd(); ++it) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(it.key());
        if (!theme.mkpath(folder))
            throw Error("cannot create the icon folder " + theme.filePath(folder).toStdString());
        const QString file =
            theme.filePath(folder + '/' + QString::fromStdString(iconName) + ".png");
        if (!it->image.save(file, "PNG"))
            throw Error("cannot save the icon image " + file.toStdString());
    }
    return !bySize.isEmpty();
}
