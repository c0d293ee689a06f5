#include "toolkit/icon_font.h"

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>

namespace {

// The registered family, shared like the application font database it names.
QString& loadedFamily() {
    static QString family;
    return family;
}

// The same font as a raw font, for drawing single glyphs without the text machinery.
QRawFont& loadedRawFont() {
    static QRawFont raw;
    return raw;
}

} // namespace

bool loadIconFont(const QString& fontFile) {
    // Read straight into a raw font: the icons are drawn glyph by glyph, so the font never has to
    // be registered with the font database, whose parsing of it cost the start noticeably.
    QFile file(fontFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QRawFont raw(file.readAll(), 24, QFont::PreferNoHinting);
    if (!raw.isValid())
        return false;
    loadedFamily() = raw.familyName();
    loadedRawFont() = raw;
    return true;
}

QString iconFontFamily() {
    return loadedFamily();
}

QString iconGlyph(MaterialIcon icon) {
    return QString(QChar(char16_t(icon)));
}

QPixmap iconPixmap(MaterialIcon icon, int size, const QColor& color, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    if (loadedFamily().isEmpty())
        return pixmap;
    // The glyph is drawn by its index rather than as text: shaping text in this font runs its
    // large ligature tables (every icon name is a ligature), which made drawing the handful of
    // icons of a screen a noticeable part of the program's start.
    QRawFont raw = loadedRawFont();
    if (!raw.isValid())
        return pixmap;
    raw.setPixelSize(size);
    const QList<quint32> glyphs = raw.glyphIndexesForString(iconGlyph(icon));
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return pixmap;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    const qreal advance = advances.isEmpty() ? 0 : advances.first().x();
    // Centred as a line of text would be: the advance box across, the ascent and descent down.
    const QPointF baseline((size - advance) / 2,
                           (size - (raw.ascent() + raw.descent())) / 2 + raw.ascent());
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions({QPointF(0, 0)});
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.drawGlyphRun(baseline, run);
    return pixmap;
}

QIcon iconIcon(MaterialIcon icon, int size, const QColor& color) {
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QIcon result;
    result.addPixmap(iconPixmap(icon, size, color, dpr), QIcon::Normal);
    QColor disabled = color;
    disabled.setAlphaF(color.alphaF() * 0.38);
    result.addPixmap(iconPixmap(icon, size, disabled, dpr), QIcon::Disabled);
    return result;
}
