/*
 * Puts the page's web notifications on the desktop through a DesktopNotifier and keeps the two in
 * step. Each notification waits in m_waiting under a serial until the notifier answers. It then
 * moves to m_shown under the desktop id, or is closed when nothing was shown. A desktop click
 * raises the window and clicks the notification; a desktop close closes it; a page close withdraws
 * the desktop notice. Every release goes through discard.
 */
#include "site/notifications/notification_presenter.h"

#include "site/notifications/desktop_notifier.h"
#include "toolkit/qt_window_manager.h"

#include <QWebEngineNotification>
#include <QWebEngineProfile>

NotificationPresenter::NotificationPresenter(QWebEngineProfile* profile, DesktopNotifier* notifier,
                                             QWidget* window, QObject* parent)
    : QObject(parent)
    , m_notifier(notifier)
    , m_window(window) {
    QPointer<NotificationPresenter> self = this;
    // The profile may outlive this presenter; after that, its notifications are closed at once
    // instead of shown.
    profile->setNotificationPresenter([self](std::unique_ptr<QWebEngineNotification> notification) {
        if (self)
            self->present(std::move(notification));
        else
            notification->close();
    });
    connect(notifier, &DesktopNotifier::activated, this, &NotificationPresenter::onActivated);
    connect(notifier, &DesktopNotifier::closed, this, &NotificationPresenter::onDesktopClosed);
}

NotificationPresenter::~NotificationPresenter() {
    // The page is going: nothing would answer a click on what it left on the desktop.
    if (m_notifier)
        for (const auto& [id, notification] : m_shown)
            m_notifier->withdraw(id);
}

void NotificationPresenter::present(std::unique_ptr<QWebEngineNotification> notification) {
    if (!m_notifier) {
        notification->close();
        return;
    }
    // The notice always offers one action with a fixed label. It replaces nothing unless a
    // matching notification is found below.
    DesktopNotice notice{notification->title(), notification->message(), notification->icon(),
                         QStringLiteral("عرض"), 0};
    // A notification with the tag of one still on the desktop takes its place there.
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->second->matches(notification.get())) {
            notice.replaces = it->first;
            discard(std::move(it->second));
            m_shown.erase(it);
            break;
        }
    }
    QWebEngineNotification* raw = notification.get();
    connect(raw, &QWebEngineNotification::closed, this, [this, raw] { onPageClosed(raw); });
    // Serials only grow, so an answer for a notification the page already closed finds no entry
    // and is never taken for a later one.
    const quint64 serial = ++m_lastSerial;
    m_waiting[serial] = std::move(notification);
    // With this as the context, the notifier drops the answer once the presenter is gone.
    m_notifier->show(notice, this,
                     [this, serial](std::optional<quint32> id) { onShown(serial, id); });
}

void NotificationPresenter::onShown(quint64 serial, std::optional<quint32> id) {
    auto waiting = m_waiting.find(serial);
    if (waiting == m_waiting.end()) {
        // The page closed it while the desktop was putting it up.
        if (id && m_notifier)
            m_notifier->withdraw(*id);
        return;
    }
    std::unique_ptr<QWebEngineNotification> notification = std::move(waiting->second);
    m_waiting.erase(waiting);
    if (!id) {
        // Nothing was shown, and the page must not be told otherwise.
        notification->close();
        discard(std::move(notification));
        return;
    }
    notification->show();
    // Any entry still filed under this id is released before the new one takes it.
    if (auto old = m_shown.find(*id); old != m_shown.end()) // a replaced notice keeps its id
        discard(std::move(old->second));
    m_shown[*id] = std::move(notification);
}

void NotificationPresenter::onActivated(quint32 id) {
    const auto it = m_shown.find(id);
    if (it == m_shown.end())
        return;
    // Without a window, nothing is raised, but the click still reaches the page.
    if (m_window)
        bringForward(*m_window->window());
    it->second->click();
}

void NotificationPresenter::onDesktopClosed(quint32 id) {
    const auto it = m_shown.find(id);
    if (it == m_shown.end())
        return;
    std::unique_ptr<QWebEngineNotification> notification = std::move(it->second);
    m_shown.erase(it);
    // It leaves m_shown before close, so if closing reaches onPageClosed, that finds no entry and
    // withdraws nothing.
    notification->close();
    discard(std::move(notification));
}

void NotificationPresenter::onPageClosed(QWebEngineNotification* notification) {
    // Looked up by pointer in both maps. A waiting one is only dropped, since onShown later
    // withdraws whatever the desktop put up for it; a shown one is also withdrawn.
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->second.get() == notification) {
            discard(std::move(it->second));
            m_waiting.erase(it);
            return;
        }
    }
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->second.get() == notification) {
            const quint32 id = it->first;
            discard(std::move(it->second));
            m_shown.erase(it);
            if (m_notifier)
                m_notifier->withdraw(id);
            return;
        }
    }
}

// Deleted later: a notification can be let go from inside one of its own signals.
void NotificationPresenter::discard(std::unique_ptr<QWebEngineNotification> notification) {
    // Disconnected first, so the closed connection cannot reach onPageClosed for an object already
    // out of the maps.
    QObject::disconnect(notification.get(), nullptr, this, nullptr);
    notification.release()->deleteLater();
}
