/*
 * Loads the icon font from the program's data folder and checks it against the icons the program
 * draws. A missing file is refused. Each listed icon has a glyph and draws in the asked colour.
 * Pixmaps keep the asked size and device pixel ratio, and a disabled icon comes out faded. Each
 * test after the first calls loadIconFont again itself, so any of them can run alone.
 */
#include "toolkit/icon_font.h"

#include <QImage>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

// TESSARINE_APP_DIR is joined to the rest of the path by string-literal concatenation, so the
// build must define it as a string literal.
const QString kFontFile = QStringLiteral(TESSARINE_APP_DIR "/data/fonts/MaterialIcons-Regular.ttf");

// Pixels whose alpha is at least half, as a person would see them drawn.
int inkedPixels(const QPixmap& pixmap, QColor* sampled = nullptr) {
    // Converted to ARGB32 so that pixelColor reads a real alpha, whatever format the pixmap came
    // in.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only alpha of 250 out of 255 or more counts, so anti-aliased edges and anything
            // drawn faded are left out; the disabled-icon test depends on this.
            if (c.alpha() >= 250) {
                ++count;
                if (sampled)
                    *sampled = c;
            }
        }
    return count;
}

TEST(IconFont, MissingFileIsRefused) {
    EXPECT_FALSE(loadIconFont(QStringLiteral("/nonexistent/MaterialIcons-Regular.ttf")));
}

TEST(IconFont, EveryIconOfTheProgramIsInTheShippedFont) {
    ASSERT_TRUE(loadIconFont(kFontFile)) << kFontFile.toStdString();
    EXPECT_EQ(iconFontFamily(), QStringLiteral("Material Icons"));
    const QRawFont raw(kFontFile, 24);
    ASSERT_TRUE(raw.isValid());
    for (MaterialIcon icon :
         {MaterialIcon::DarkMode, MaterialIcon::LightMode, MaterialIcon::MoreVert,
          MaterialIcon::Abc, MaterialIcon::Language, MaterialIcon::ImageSearch,
          MaterialIcon::Rocket, MaterialIcon::RocketLaunch, MaterialIcon::Info, MaterialIcon::Close,
          MaterialIcon::Code}) {
        // The enumerator's value is used as the icon's code point in the font.
        const QChar ch{char16_t(icon)};
        EXPECT_TRUE(raw.supportsCharacter(ch)) << std::hex << int(char16_t(icon));
        // Drawn without falling back to another font: the glyph comes out in the requested colour.
        QColor seen;
        EXPECT_GT(inkedPixels(iconPixmap(icon, 24, QColor(0xFF, 0x00, 0x00), 1.0), &seen), 8)
            << std::hex << int(char16_t(icon));
        EXPECT_EQ(seen.rgb(), QColor(0xFF, 0x00, 0x00).rgb());
    }
}

TEST(IconFont, PixmapHasTheAskedSizeAndRatio) {
    ASSERT_TRUE(loadIconFont(kFontFile));
    // 20 logical pixels at ratio 2 give 40x40 device pixels and a 20x20 device-independent size.
    const QPixmap pixmap = iconPixmap(MaterialIcon::Rocket, 20, Qt::white, 2.0);
    EXPECT_EQ(pixmap.size(), QSize(40, 40));
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(20, 20));
    // Different icons are different pictures.
    EXPECT_NE(iconPixmap(MaterialIcon::DarkMode, 24, Qt::black).toImage(),
              iconPixmap(MaterialIcon::LightMode, 24, Qt::black).toImage());
}

TEST(IconFont, IconHasAFadedDisabledPicture) {
    ASSERT_TRUE(loadIconFont(kFontFile));
    const QIcon icon = iconIcon(MaterialIcon::Rocket, 24, Qt::white);
    const QPixmap normal = icon.pixmap(QSize(24, 24), 1.0, QIcon::Normal);
    const QPixmap disabled = icon.pixmap(QSize(24, 24), 1.0, QIcon::Disabled);
    EXPECT_GT(inkedPixels(normal), 20);
    EXPECT_EQ(inkedPixels(disabled), 0); // nothing fully opaque: it is drawn faded
}

} // namespace
