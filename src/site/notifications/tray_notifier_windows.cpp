/*
 * Shows each notice as the tray icon's balloon, making the icon at the first notice. Every balloon
 * gets a fresh id, and the one it replaces is reported closed. The caller always learns the id
 * through a queued call, or learns there is none when the tray cannot show messages. A click
 * reports the showing notice as activated and then closed. Withdrawing the showing notice hides
 * the icon.
 */
#include "site/notifications/tray_notifier_windows.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

constexpr int balloonMs = 10000;

} // namespace

DesktopNotifier* makeSystemDesktopNotifier(const QString& /*appName*/, QObject* parent) {
    return new TrayNotifier(parent);
}

TrayNotifier::TrayNotifier(QObject* parent)
    : DesktopNotifier(parent) {}

void TrayNotifier::show(const DesktopNotice& notice, QObject* context, Shown shown) {
    std::optional<quint32> id;
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        if (!m_tray) {
            m_tray = new QSystemTrayIcon(QGuiApplication::windowIcon(), this);
            connect(m_tray, &QSystemTrayIcon::messageClicked, this,
                    &TrayNotifier::onMessageClicked);
        }
        m_tray->show();
        // Only the one balloon still showing is reported closed; earlier ones were already
        // reported when they were replaced.
        if (m_showing)
            emit closed(*m_showing); // the new balloon replaces it
        id = ++m_lastId;
        m_showing = id;
        const QIcon icon = notice.icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(notice.icon));
        m_tray->showMessage(notice.title, notice.body, icon, balloonMs);
    }
    QPointer<QObject> alive = context;
    // The answer is queued, so shown never runs inside show() itself, and it is dropped if context
    // was destroyed meanwhile.
    QMetaObject::invokeMethod(
        this,
        [alive, shown, id] {
            if (alive)
                shown(id);
        },
        Qt::QueuedConnection);
}

void TrayNotifier::withdraw(quint32 id) {
    if (m_showing != id)
        return;
    m_showing.reset();
    m_tray->hide(); // takes the balloon with it
}

void TrayNotifier::onMessageClicked() {
    if (!m_showing)
        return;
    const quint32 id = *m_showing;
    m_showing.reset();
    emit activated(id);
    emit closed(id);
}
