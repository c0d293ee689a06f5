#pragma once

#include <QColor>
#include <QPalette>

// The program's light theme: a palette generated from one seed colour, in tones of the seed's
// hue (a deep tone for accents, pale tints for surfaces, near-black text).
struct Theme {
    QColor seed;
    QPalette palette;
};

Theme lightThemeFromSeed(const QColor& seed);

// Applies the theme to the whole application, in the Fusion style so it looks the same everywhere.
void applyTheme(const Theme& theme);
