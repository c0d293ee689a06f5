/*
 * Sends desktop notices to the freedesktop notification service over D-Bus, and relays its signals
 * back as activated and closed for the notices this object put up. bus() connects on first use and
 * subscribes once to the service's ActionInvoked and NotificationClosed signals. A show first asks
 * for the service's capabilities, until the markup answer is known, then sends Notify. Every reply
 * is handled asynchronously through a watcher, and shown runs only while its context object still
 * exists.
 */
#include "site/notifications/freedesktop_notifier_posix.h"

#include "platform/desktop_places.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include <cstdio>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// Ten seconds per call; after that the pending reply finishes with an error.
constexpr int callTimeoutMs = 10000;
// An icon larger than this on either side is scaled to fit, keeping its aspect ratio: 256 by 64
// becomes 128 by 32.
constexpr int largestIcon = 128;

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

// The icon as the "image-data" hint: width, height, row stride, alpha, bits per sample,
// channels, RGBA bytes. Sent inside the notice, so no file has to be left behind for it.
QVariant imageData(QImage icon) {
    if (icon.width() > largestIcon || icon.height() > largestIcon)
        icon = icon.scaled(largestIcon, largestIcon, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Converted so the bytes match the declared layout: four 8-bit channels with alpha, in R, G,
    // B, A order.
    icon = icon.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    // The stride is sent as bytesPerLine, which can exceed width times four when rows are padded.
    argument << icon.width() << icon.height() << static_cast<int>(icon.bytesPerLine()) << true << 8
             << 4
             << QByteArray(reinterpret_cast<const char*>(icon.constBits()), icon.sizeInBytes());
    argument.endStructure();
    return QVariant::fromValue(argument);
}

} // namespace

DesktopNotifier* makeSystemDesktopNotifier(const QString& appName, QObject* parent) {
    return new FreedesktopNotifier(
        appName, [] { return QDBusConnection::sessionBus(); }, parent);
}

FreedesktopNotifier::FreedesktopNotifier(QString appName, Connect connect, QObject* parent)
    : DesktopNotifier(parent)
    , m_appName(std::move(appName))
    , m_connect(std::move(connect)) {}

QDBusConnection& FreedesktopNotifier::bus() {
    // Made once: a connection that failed is kept as it is, so later notices find it unconnected
    // too.
    if (!m_bus) {
        m_bus = m_connect();
        if (m_bus->isConnected()) {
            m_bus->connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                           SLOT(onActionInvoked(uint, QString)));
            m_bus->connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                           SLOT(onNotificationClosed(uint, uint)));
        }
    }
    return *m_bus;
}

void FreedesktopNotifier::show(const DesktopNotice& notice, QObject* context, Shown shown) {
    QPointer<QObject> alive = context;
    if (!bus().isConnected()) {
        reportFailure(QStringLiteral("no session bus"));
        // Answered through the event loop, so shown is never called from inside show, as the
        // interface requires.
        QMetaObject::invokeMethod(
            this,
            [alive, shown] {
                if (alive)
                    shown(std::nullopt);
            },
            Qt::QueuedConnection);
        return;
    }
    // Once the capability is known, notices go straight to Notify.
    if (m_bodyMarkup) {
        notify(notice, context, std::move(shown));
        return;
    }
    // The body must be escaped where the service reads it as markup, and shown as it is where it
    // does not: a page's text never becomes links or images on the desktop.
    auto* watcher =
        new QDBusPendingCallWatcher(bus().asyncCall(call("GetCapabilities"), callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, notice, alive, shown] {
                watcher->deleteLater();
                const QDBusPendingReply<QStringList> reply = *watcher;
                // On an error the capability stays unknown: the next notice asks again, and this
                // one is sent unescaped.
                if (!reply.isError())
                    m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
                // A context that is gone meanwhile gets no notice at all.
                if (alive)
                    notify(notice, alive, shown);
            });
}

void FreedesktopNotifier::notify(const DesktopNotice& notice, QObject* context, Shown shown) {
    QVariantMap hints;
    if (!notice.icon.isNull())
        hints.insert(QStringLiteral("image-data"), imageData(notice.icon));
    if (!m_appName.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_appName);
    QStringList actions;
    if (!notice.actionLabel.isEmpty())
        actions << QStringLiteral("default") << notice.actionLabel;

    QDBusMessage message = call(QStringLiteral("Notify"));
    // The icon the app's launcher names in the user's icon theme.
    const QString appIcon =
        m_appName.isEmpty()
            ? QString()
            : QString::fromStdString(platform::launcherIconName(m_appName.toStdString()));
    // Notify's arguments in order: app name, id to replace, app icon, summary, body, actions,
    // hints, and -1 for the service's default expiry.
    message << m_appName << notice.replaces << appIcon << notice.title
            << (m_bodyMarkup.value_or(false) ? notice.body.toHtmlEscaped() : notice.body) << actions
            << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(message, callTimeoutMs), this);
    QPointer<QObject> alive = context;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, alive, shown] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            reportFailure(reply.error().message());
            if (alive)
                shown(std::nullopt);
            return;
        }
        const quint32 id = reply.value();
        // Recorded before shown runs, so a withdraw made from the callback already finds the id.
        m_mine.insert(id);
        if (alive)
            shown(id);
        else
            withdraw(id); // nobody is left to answer a click on it
    });
}

void FreedesktopNotifier::withdraw(quint32 id) {
    // An id this notifier did not put up is ignored, and so is any call while the bus is down. No
    // reply is awaited.
    if (!m_mine.contains(id) || !bus().isConnected())
        return;
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << id;
    bus().asyncCall(message, callTimeoutMs);
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString& key) {
    // Only the default action is offered, so any other key is ignored.
    if (m_mine.contains(id) && key == QLatin1String("default"))
        emit activated(id);
}

void FreedesktopNotifier::onNotificationClosed(uint id, uint /*reason*/) {
    // The remove succeeds only once per id, so listeners hear of each close once, and the id then
    // stops counting as this notifier's.
    if (m_mine.remove(id))
        emit closed(id);
}

void FreedesktopNotifier::reportFailure(const QString& why) {
    // Once per run: a page that notifies often would otherwise fill the console.
    if (m_reported)
        return;
    m_reported = true;
    std::fprintf(stderr, "Desktop notifications are not shown: %s\n", qPrintable(why));
}
