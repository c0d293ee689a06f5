/*
 * Maps the appearance flag to one full set of form colours, each given as a QRgb value whose top
 * byte is its alpha.
 */
#include "builder/form_colours.h"

FormColours FormColours::forAppearance(bool isDark) {
    // Dark set: the alpha sits in the top byte, so 0x0D on the tile fill is 13/255, about 5 %, and
    // 0x3D on its outline about 24 %.
    if (isDark)
        return {
            .page = QColor::fromRgba(0xFF121212),
            .bar = QColor::fromRgba(0xFF000000),
            .sectionTitle = QColor::fromRgba(0xFF90CAF9),
            .typedText = QColor::fromRgba(0xFFFFFFFF),
            .tileFill = QColor::fromRgba(0x0DFFFFFF), // white at 5 %
            .tileOutline = QColor::fromRgba(0x3DFFFFFF),
            .tileText = QColor::fromRgba(0xFF90CAF9),
            .logTitle = QColor::fromRgba(0xFF90CAF9),
            .logFill = QColor::fromRgba(0xFF000000),
            .logOutline = QColor::fromRgba(0xFF2196F3),
            .logText = QColor::fromRgba(0xFF90CAF9),
        };
    // Light set, returned whenever isDark is false: the tile fill's alpha of 0x05 is 5/255, about
    // 2 %.
    return {
        .page = QColor::fromRgba(0xFFFFFFFF),
        .bar = QColor::fromRgba(0xFF1565C0),
        .sectionTitle = QColor::fromRgba(0xFF607D8B),
        .typedText = QColor::fromRgba(0xFF000000),
        .tileFill = QColor::fromRgba(0x052196F3), // blue at 2 %
        .tileOutline = QColor::fromRgba(0xFFBBDEFB),
        .tileText = QColor::fromRgba(0xFF1565C0),
        .logTitle = QColor::fromRgba(0xFF616161),
        .logFill = QColor::fromRgba(0xFF1E1E1E),
        .logOutline = QColor::fromRgba(0xDD000000),
        .logText = QColor::fromRgba(0xFF4AF626),
    };
}
