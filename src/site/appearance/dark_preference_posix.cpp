/*
 * Reads the desktop's dark or light choice on Linux, asking the appearance portal over the session
 * bus first and then the GTK theme. ofDesktop takes the portal's answer whenever it gives one, so
 * GTK is read only when no portal answers or the portal states no preference.
 */
#include "site/appearance/dark_preference.h"

#include "toolkit/session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QStandardPaths>

namespace darkpreference {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");

} // namespace

std::optional<bool> ofPortal() {
    if (!sessionbus::isThere())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage read = QDBusMessage::createMethodCall(
        portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // A running portal only: starting one on demand could hold the answer for seconds. The bus
    // answers at once that no one has the name when no portal runs.
    read.setAutoStartService(false);
    // Waits 500 ms at most; an error reply, a timeout and an empty reply all count as no answer.
    const QDBusMessage answer = bus.call(read, QDBus::Block, 500);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return std::nullopt;
    return fromPortalAnswer(answer.arguments().first());
}

std::optional<bool> ofGtkTheme() {
    const QByteArray theme = qgetenv("GTK_THEME");
    // A set GTK_THEME decides alone, even when its name is not a dark one, and the settings files
    // are then not read.
    if (!theme.isEmpty())
        return isDarkThemeName(QString::fromLocal8Bit(theme));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // gtk-4.0 is read before gtk-3.0, and a file that says nothing leaves the decision to the next
    // one.
    for (const QString& file :
         {QStringLiteral("/gtk-4.0/settings.ini"), QStringLiteral("/gtk-3.0/settings.ini")}) {
        QFile settings(config + file);
        if (settings.open(QIODevice::ReadOnly))
            if (const std::optional<bool> dark = fromGtkSettings(settings.readAll()))
                return dark;
    }
    return std::nullopt;
}

std::optional<bool> ofDesktop() {
    if (const std::optional<bool> dark = ofPortal())
        return dark;
    return ofGtkTheme();
}

} // namespace darkpreference
