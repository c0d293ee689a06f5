#include "site/appearance/dark_preference.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QStandardPaths>

namespace darkpreference {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");

// A running portal only: starting one on demand could hold the start for seconds.
std::optional<bool> fromPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(portalService).value())
        return std::nullopt;
    QDBusMessage read = QDBusMessage::createMethodCall(
        portalService, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage answer = bus.call(read, QDBus::Block, 500);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return std::nullopt;
    return fromPortalAnswer(answer.arguments().first());
}

std::optional<bool> fromGtk() {
    const QByteArray theme = qgetenv("GTK_THEME");
    if (!theme.isEmpty())
        return isDarkThemeName(QString::fromLocal8Bit(theme));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& file :
         {QStringLiteral("/gtk-4.0/settings.ini"), QStringLiteral("/gtk-3.0/settings.ini")}) {
        QFile settings(config + file);
        if (settings.open(QIODevice::ReadOnly))
            if (const std::optional<bool> dark = fromGtkSettings(settings.readAll()))
                return dark;
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> ofDesktop() {
    if (const std::optional<bool> dark = fromPortal())
        return dark;
    return fromGtk();
}

} // namespace darkpreference
