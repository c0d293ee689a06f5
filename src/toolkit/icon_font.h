#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The pictures of the program's controls, drawn from the Material Icons font shipped in
// data/fonts/. Each value is the glyph's codepoint in that font.
enum class MaterialIcon : char16_t {
    DarkMode = 0xe51c,     // a moon
    LightMode = 0xe518,    // a sun
    MoreVert = 0xe5d4,     // three vertical dots
    Abc = 0xeb94,          // the letters a, b, c
    Language = 0xe894,     // a globe
    ImageSearch = 0xe43f,  // a picture with a magnifier
    Rocket = 0xeba5,       // a rocket
    RocketLaunch = 0xeb9b, // a rocket taking off
    Info = 0xe88e,
    Close = 0xe5cd,
    Code = 0xe86f,
};

// Loads the icon font file; start-up calls it once before any screen is built. Answers false (and
// draws nothing later) when the file is missing or not a font.
bool loadIconFont(const QString& fontFile);

// The family of the font loaded by loadIconFont; empty while none is loaded.
QString iconFontFamily();

// The one-character text of `icon` in the icon font.
QString iconGlyph(MaterialIcon icon);

// The icon drawn centred into a square of `size` logical pixels in `color`, sharp at
// `devicePixelRatio`.
QPixmap iconPixmap(MaterialIcon icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// A QIcon of the icon in `color`, with a greyed picture for the disabled mode.
QIcon iconIcon(MaterialIcon icon, int size, const QColor& color);
