#include "site/appearance/dark_preference.h"

#include <QDBusVariant>

namespace darkpreference {

std::optional<bool> fromPortalAnswer(const QVariant& answer) {
    // Read() answers a variant holding the value's variant.
    QVariant value = answer;
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool isNumber = false;
    const uint scheme = value.toUInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

bool isDarkThemeName(const QString& themeName) {
    const QString name = themeName.trimmed().toLower();
    return name.endsWith(QLatin1String("-dark")) || name.endsWith(QLatin1String(":dark")) ||
           name.endsWith(QLatin1String("_dark")) || name.contains(QLatin1String("-dark-"));
}

std::optional<bool> fromGtkSettings(const QByteArray& settingsIni) {
    std::optional<bool> preferDark;
    std::optional<bool> fromTheme;
    for (const QByteArray& raw : settingsIni.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (line.startsWith('#') || equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "gtk-application-prefer-dark-theme")
            preferDark = value == "1" || value.toLower() == "true";
        else if (key == "gtk-theme-name")
            fromTheme = isDarkThemeName(QString::fromUtf8(value).remove(QLatin1Char('"')));
    }
    if (preferDark && *preferDark)
        return true;
    return fromTheme ? fromTheme : preferDark;
}

void handToEngine(bool dark) {
    // The engine's own switch for the preferred scheme: 0 is dark, 1 light. Added to what the
    // environment already asks of the engine.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("preferredColorScheme="))
        return; // told already (the engine starts once per process), or by the user
    if (!flags.isEmpty())
        flags += ' ';
    flags += dark ? "--blink-settings=preferredColorScheme=0"
                  : "--blink-settings=preferredColorScheme=1";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace darkpreference
