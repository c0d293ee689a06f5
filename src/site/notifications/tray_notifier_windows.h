#pragma once

#include "site/notifications/desktop_notifier.h"

#include <optional>

class QSystemTrayIcon;

// Notices as the tray icon's balloon. Windows shows one balloon at a time and says nothing when
// one fades out, so a notice is closed when the user clicks it or a newer one takes its place.
class TrayNotifier final : public DesktopNotifier {
    Q_OBJECT
public:
    explicit TrayNotifier(QObject* parent);

    void show(const DesktopNotice& notice, QObject* context, Shown shown) override;
    void withdraw(quint32 id) override;

private:
    void onMessageClicked();

    QSystemTrayIcon* m_tray = nullptr; // made at the first notice
    std::optional<quint32> m_showing;
    quint32 m_lastId = 0;
};
