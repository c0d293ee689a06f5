#include "toolkit/icon_font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

namespace {

// The registered family, shared like the application font database it names.
QString& loadedFamily() {
    static QString family;
    return family;
}

} // namespace

bool loadIconFont(const QString& fontFile) {
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id < 0)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return false;
    loadedFamily() = families.first();
    return true;
}

QString iconFontFamily() {
    return loadedFamily();
}

QFont iconFont(int pixelSize) {
    QFont font(loadedFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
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
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(iconFont(size));
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, iconGlyph(icon));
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
