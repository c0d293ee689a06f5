/*
 * Compares colours channel by channel in 0–255 integers, blends a translucent colour over an
 * opaque one, and scans rectangles of an image for the strongest ink or a given colour.
 */
#include "support/colours.h"

#include <algorithm>
#include <cstdlib>

QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}

QColor over(const QColor& top, const QColor& below) {
    // Only the top colour's alpha counts. For example, red at alpha 0.5 over white keeps red at
    // 1.0 and gives green and blue 0.5 each.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

QColor over(QRgb top, QRgb below) {
    // QColor::fromRgba reads the alpha byte, so it survives into the blend.
    return over(QColor::fromRgba(top), QColor::fromRgba(below));
}

int distance(const QColor& a, const QColor& b) {
    // Takes the maximum channel difference, not the sum: (10,20,30) against (13,25,30) gives 5.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

::testing::AssertionResult near(const QColor& seen, const QColor& expected, int tolerance) {
    if (distance(seen, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "saw " << seen.name(QColor::HexArgb).toStdString() << ", expected "
           << expected.name(QColor::HexArgb).toStdString();
}

QColor inkIn(const QImage& image, const QRect& area, const QColor& background) {
    QColor ink = background;
    // QRect's bottom() and right() are inclusive, so the loops include the last row and column.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Strictly greater, so on a tie the first pixel found stays. An area of pure
            // background returns the background itself.
            if (distance(pixel, background) > distance(ink, background))
                ink = pixel;
        }
    return ink;
}

bool showsColour(const QImage& image, const QRect& area, const QColor& colour, int tolerance) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (distance(image.pixelColor(x, y), colour) <= tolerance)
                return true;
    return false;
}

void writeImage(const QString& file, QSize size, const QColor& colour, const char* format) {
    QImage image(size, QImage::Format_ARGB32);
    // ARGB32 keeps the colour's alpha in the filled image.
    image.fill(colour);
    ASSERT_TRUE(image.save(file, format)) << file.toStdString();
}
