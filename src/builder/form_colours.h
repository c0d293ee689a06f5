#pragma once

#include <QColor>

// The colours of the builder form in one appearance; the ones not named here (the notes, the
// prefix icons, the install button, the preview box) are the same in both.
struct FormColours {
    QColor page;
    QColor bar;
    QColor sectionTitle;
    QColor typedText;
    QColor tileFill;
    QColor tileOutline;
    QColor tileText;
    QColor logTitle;
    QColor logFill;
    QColor logOutline;
    QColor logText;

    static FormColours forAppearance(bool isDark);
};
