#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class DesktopNotifier;
class QWebEngineNotification;
class QWebEngineProfile;

// Shows a profile's web notifications on the desktop. The page is told a notification was shown
// only once the desktop took it; with no notification service it is closed unshown. A click on it
// brings the app's window forward and reaches the page as a click; its closing reaches the page
// too.
class NotificationPresenter final : public QObject {
    Q_OBJECT
public:
    // Installs itself as profile's presenter. Lives as parent's child: the page, so that the
    // notifications go before the profile does.
    NotificationPresenter(QWebEngineProfile* profile, DesktopNotifier* notifier, QWidget* window,
                          QObject* parent);
    ~NotificationPresenter() override;

private:
    void present(std::unique_ptr<QWebEngineNotification> notification);
    void onShown(quint64 serial, std::optional<quint32> id);
    void onActivated(quint32 id);
    void onDesktopClosed(quint32 id);
    void onPageClosed(QWebEngineNotification* notification);
    void discard(std::unique_ptr<QWebEngineNotification> notification);

    QPointer<DesktopNotifier> m_notifier;
    QPointer<QWidget> m_window;
    quint64 m_lastSerial = 0;
    // Waiting for the desktop's answer, by serial; then on the desktop, by the notice's id.
    std::map<quint64, std::unique_ptr<QWebEngineNotification>> m_waiting;
    std::map<quint32, std::unique_ptr<QWebEngineNotification>> m_shown;
};
