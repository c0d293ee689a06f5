#include "toolkit/assistive_technology.h"

#include "toolkit/session_bus.h"

#include <QByteArray>
#include <QVariantMap>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace assistivetechnology {

namespace {

#ifndef Q_OS_WIN
bool busSaysOn(std::chrono::milliseconds patience) {
    if (!sessionbus::isThere())
        return false;
    // A connection of its own: the shared session connection is the application's, made with it.
    const QString name = QStringLiteral("tessarine-assistive-technology");
    bool on = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
            ask << QStringLiteral("org.a11y.Status");
            // Asking must not start the accessibility bus where the desktop has not.
            ask.setAutoStartService(false);
            const QDBusMessage answer =
                bus.call(ask, QDBus::Block, static_cast<int>(patience.count()));
            if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
                const QVariantMap status = qdbus_cast<QVariantMap>(answer.arguments().first());
                on = status.value(QStringLiteral("IsEnabled")).toBool() ||
                     status.value(QStringLiteral("ScreenReaderEnabled")).toBool();
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return on;
}
#endif

} // namespace

bool isOn(std::chrono::milliseconds patience) {
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return true;
#ifndef Q_OS_WIN
    return busSaysOn(patience);
#else
    Q_UNUSED(patience);
    return false;
#endif
}

bool prepareWebEngine() {
    if (!isOn(std::chrono::milliseconds(250)))
        return false;
    // Qt asks the bus again as it starts, in its own way: its switch makes it follow this answer.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--force-renderer-accessibility")) {
        if (!flags.isEmpty())
            flags += ' ';
        flags += "--force-renderer-accessibility";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    return true;
}

} // namespace assistivetechnology
