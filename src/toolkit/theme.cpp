/*
 * Builds a light palette from one seed colour and installs it across the application in the Fusion
 * style. tone() keeps the seed's hue, scales its saturation and sets the lightness outright.
 * lightThemeFromSeed() derives its accent, surface and text tones from tone(), fills the normal
 * palette roles, then overrides the disabled group. applyTheme() sets the style first and the
 * palette second.
 */
#include "toolkit/theme.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

// A colour of the seed's hue and (capped) chroma at the given lightness, 0..100.
QColor tone(const QColor& seed, int lightness, double chromaScale = 1.0) {
    const QColor hsl = seed.toHsl();
    // With chromaScale 0.15, a seed at saturation 0.8 gives 0.12, so surfaces keep only a faint
    // tint; the bound stops a larger scale from passing 1.
    const double saturation = qBound(0.0, hsl.hslSaturationF() * chromaScale, 1.0);
    // Qt reports hue -1 for a grey seed; qMax turns that into 0, so a grey seed yields grey tones.
    return QColor::fromHslF(qMax(0.0, hsl.hslHueF()), saturation, lightness / 100.0);
}

} // namespace

Theme lightThemeFromSeed(const QColor& seed) {
    const QColor primary = tone(seed, 40);
    const QColor onPrimary = Qt::white;
    const QColor surface = tone(seed, 99, 0.15);
    const QColor surfaceVariant = tone(seed, 94, 0.25);
    const QColor onSurface = tone(seed, 10, 0.15);
    const QColor outline = tone(seed, 50, 0.2);

    QPalette p;
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, surfaceVariant);
    // Tooltips are inverted: the dark text tone is the background, and the pale surface is the
    // text.
    p.setColor(QPalette::ToolTipBase, onSurface);
    p.setColor(QPalette::ToolTipText, surface);
    p.setColor(QPalette::PlaceholderText, outline);
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::Button, surfaceVariant);
    p.setColor(QPalette::ButtonText, primary);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, tone(seed, 90, 0.2));
    p.setColor(QPalette::Mid, tone(seed, 70, 0.2));
    p.setColor(QPalette::Dark, tone(seed, 35, 0.2));
    p.setColor(QPalette::Shadow, tone(seed, 5, 0.1));
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, onPrimary);
    p.setColor(QPalette::Link, primary);
    p.setColor(QPalette::LinkVisited, tone(seed, 30));
    // Disabled controls: text and outlines muted; a filled button turns an opaque mid grey of the
    // seed's hue, so that white content on it (a busy spinner) still shows while it is greyed.
    const QColor disabledContent = tone(seed, 10, 0.1);
    QColor muted = disabledContent;
    muted.setAlphaF(0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, muted);
    p.setColor(QPalette::Disabled, QPalette::Button, tone(seed, 62, 0.12));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 0xE0));
    p.setColor(QPalette::Disabled, QPalette::Highlight, tone(seed, 80, 0.1));
    return {seed, p};
}

void applyTheme(const Theme& theme) {
    // When the style cannot be created, the current style stays; the palette is applied either
    // way.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(theme.palette);
}
