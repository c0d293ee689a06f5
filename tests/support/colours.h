#pragma once

// Colours as a person sees them on a grabbed widget: composing, comparing and finding them.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

// An opaque colour from 0xRRGGBB (any alpha byte is ignored).
QColor rgb(QRgb value);

// A colour drawn over an opaque one, as the screen composes them. The QRgb form keeps the alpha of
// 0xAARRGGBB (QColor's own conversion from QRgb would drop it).
QColor over(const QColor& top, const QColor& below);
QColor over(QRgb top, QRgb below);

// The largest difference of the red, green and blue channels.
int distance(const QColor& a, const QColor& b);

// Whether two colours are within `tolerance` in every channel, naming both when they are not.
::testing::AssertionResult near(const QColor& seen, const QColor& expected, int tolerance = 3);

// The pixel of `area` that differs most from `background`: where text or an icon is drawn in full.
QColor inkIn(const QImage& image, const QRect& area, const QColor& background);

// Whether any pixel of `area` is within `tolerance` of `colour` in every channel.
bool showsColour(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 8);

// Saves an image of one colour (the format from the file's ending unless given); fails the test
// when it cannot.
void writeImage(const QString& file, QSize size, const QColor& colour,
                const char* format = nullptr);
