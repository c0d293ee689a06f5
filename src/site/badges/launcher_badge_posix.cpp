#include "site/badges/launcher_badge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

void LauncherBadge::send(std::optional<qint64> count) {
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue<qint64>(count.value_or(0))},
        {QStringLiteral("count-visible"), count.has_value()},
    };
    signal << QStringLiteral("application://") + m_desktopFile << properties;
    // No session bus (a bare console): there is no dock to tell either.
    QDBusConnection::sessionBus().send(signal);
}
