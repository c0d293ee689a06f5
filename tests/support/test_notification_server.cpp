/*
 * Acts as the desktop notification service on a given bus. The constructor opens a connection of
 * its own, exports every slot as the org.freedesktop.Notifications interface at the usual path,
 * and takes the name. Notify records each call in notices. CloseNotification records the id in
 * closeRequests and answers with NotificationClosed. click and dismiss let a test send the signals
 * a user's actions would. The destructor gives up the name and the object and closes the
 * connection.
 */
#include "support/test_notification_server.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUuid>

#include <stdexcept>

namespace {

const QString name = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// Unpacks the image-data structure: width, height, row stride, alpha, bits per sample, channels,
// bytes. Only 8-bit RGB or RGBA with at least stride×height bytes is accepted; anything else gives
// a null image. For example, 2×2 RGBA with stride 8 needs 16 bytes.
QImage imageFrom(const QVariant& hint) {
    if (!hint.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = hint.value<QDBusArgument>();
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray data;
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> data;
    argument.endStructure();
    if (bits != 8 || channels != (alpha ? 4 : 3) || data.size() < qsizetype(stride) * height)
        return {};
    // The view wraps data without copying; copy() detaches it before data is freed on return.
    const QImage view(reinterpret_cast<const uchar*>(data.constData()), width, height, stride,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    return view.copy();
}

} // namespace

// A fresh UUID as the connection's name keeps this connection apart from any other Qt connection
// to the same bus.
TestNotificationServer::TestNotificationServer(const QString& address, QStringList capabilities)
    : m_bus(QDBusConnection::connectToBus(address, QUuid::createUuid().toString()))
    , m_capabilities(std::move(capabilities)) {
    if (!m_bus.isConnected())
        throw std::runtime_error("the test notification server cannot reach the bus");
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots) ||
        !m_bus.registerService(name))
        throw std::runtime_error("cannot register org.freedesktop.Notifications on the test bus");
}

TestNotificationServer::~TestNotificationServer() {
    m_bus.unregisterService(name);
    m_bus.unregisterObject(path);
    QDBusConnection::disconnectFromBus(m_bus.name());
}

uint TestNotificationServer::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                    const QString& summary, const QString& body,
                                    const QStringList& actions, const QVariantMap& hints,
                                    int /*expireTimeout*/) {
    ReceivedNotice notice;
    // A non-zero replacesId keeps that id and does not advance the counter; otherwise ids count up
    // from 1. For example, calls with 0, 0 and then 1 answer 1, 2 and 1.
    notice.id = replacesId != 0 ? replacesId : ++m_lastId;
    notice.appName = appName;
    notice.appIcon = appIcon;
    notice.replaces = replacesId;
    notice.title = summary;
    notice.body = body;
    notice.actions = actions;
    notice.image = imageFrom(hints.value(QStringLiteral("image-data")));
    notice.hints = hints;
    notices.push_back(notice);
    return notice.id;
}

void TestNotificationServer::CloseNotification(uint id) {
    closeRequests.push_back(id);
    // Reason 3 in the notification specification means closed by a CloseNotification call.
    emitSignal(QStringLiteral("NotificationClosed"), {id, 3u});
}

QStringList TestNotificationServer::GetCapabilities() {
    return m_capabilities;
}

// The return value is the first reply value (the server's name); QtDBus sends the reference
// arguments as the remaining reply values.
QString TestNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                     QString& specVersion) {
    vendor = QStringLiteral("Tessarine tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("test notification server");
}

void TestNotificationServer::click(quint32 id) {
    // "default" is the action key of a click on the notice itself.
    emitSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
}

void TestNotificationServer::dismiss(quint32 id) {
    emitSignal(QStringLiteral("NotificationClosed"), {id, 2u});
}

// The service name doubles as the signal's interface name, as the interface and the service share
// it.
void TestNotificationServer::emitSignal(const QString& signal, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(path, name, signal);
    message.setArguments(arguments);
    m_bus.send(message);
}
