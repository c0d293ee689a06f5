/*
 * Gives the about popup's colours that depend on the appearance: one fixed set for dark and
 * another for light.
 */
#include "builder/about_colours.h"

AboutColours AboutColours::forAppearance(bool isDark) {
    if (isDark)
        return {
            .surface = QColor(0x1E, 0x1E, 0x1E),
            .closeIcon = QColor(Qt::white),
            .divider = QColor::fromRgba(0x1FFFFFFF),
            .makerLine = QColor(0x9E, 0x9E, 0x9E),
            .description = QColor(Qt::white),
            .visitSiteFill = QColor::fromRgba(0x1A2196F3),
        };
    return {
        .surface = QColor(Qt::white),
        .closeIcon = QColor::fromRgba(0x8A000000),
        .divider = QColor::fromRgba(0x1F000000),
        .makerLine = QColor(0x75, 0x75, 0x75),
        .description = QColor::fromRgba(0xDD000000),
        .visitSiteFill = QColor(0xE3, 0xF2, 0xFD),
    };
}
