#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// What a desktop's notification service got in one Notify call.
struct ReceivedNotice {
    quint32 id = 0;
    QString appName;
    QString appIcon;
    quint32 replaces = 0;
    QString title;
    QString body;
    QStringList actions;
    QImage image; // from the "image-data" hint; null without one
    QVariantMap hints;
};

// A small org.freedesktop.Notifications service on a bus, as a desktop has one: it remembers what
// it was sent and sends the signals a desktop sends when the user clicks or a notice closes.
class TestNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Registers the service's name on the bus at `address`; unregisters it when destroyed.
    explicit TestNotificationServer(const QString& address,
                                    QStringList capabilities = {"actions", "body", "body-markup"});
    ~TestNotificationServer() override;

    std::vector<ReceivedNotice> notices;
    std::vector<quint32> closeRequests; // CloseNotification calls

    // The user clicks the notice (its default action).
    void click(quint32 id);
    // The notice leaves the desktop (reason 2: dismissed by the user).
    void dismiss(quint32 id);

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

private:
    void emitSignal(const QString& name, const QVariantList& arguments);

    QDBusConnection m_bus;
    QStringList m_capabilities;
    quint32 m_lastId = 0;
};
