#pragma once

#include <QColor>

// The colours of the about popup in one appearance; the ones not named here are the same in both.
struct AboutColours {
    QColor surface;
    QColor closeIcon;
    QColor divider;
    QColor makerLine;
    QColor description;
    QColor visitSiteFill;

    static AboutColours forAppearance(bool isDark);
};
