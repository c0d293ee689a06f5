#pragma once

#include "site/notifications/desktop_notifier.h"

#include <QDBusConnection>
#include <QSet>

#include <functional>
#include <optional>

// Notices through org.freedesktop.Notifications on the session bus. The bus is reached at the
// first notice, not at start, so a site app that never notifies never connects.
class FreedesktopNotifier final : public DesktopNotifier {
    Q_OBJECT
public:
    using Connect = std::function<QDBusConnection()>;

    FreedesktopNotifier(QString appName, Connect connect, QObject* parent);

    void show(const DesktopNotice& notice, QObject* context, Shown shown) override;
    void withdraw(quint32 id) override;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& key);
    void onNotificationClosed(uint id, uint reason);

private:
    QDBusConnection& bus();
    void notify(const DesktopNotice& notice, QObject* context, Shown shown);
    void reportFailure(const QString& why);

    const QString m_appName;
    const Connect m_connect;
    std::optional<QDBusConnection> m_bus;
    std::optional<bool> m_bodyMarkup; // whether the service reads the body as markup
    QSet<quint32> m_mine;             // ids of the notices this notifier put up
    bool m_reported = false;
};
