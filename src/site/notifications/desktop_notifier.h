#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One notice for the desktop's notification area.
struct DesktopNotice {
    QString title;
    QString body; // plain text
    QImage icon;  // none when null
    QString actionLabel;
    quint32 replaces = 0; // the notice this one takes the place of, 0 for none
};

// The desktop's notification service, one implementation per platform: on Linux the freedesktop
// service on the session bus, on Windows the tray's balloon.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // Called once with the notice's id, or with nothing when no service took the notice.
    using Shown = std::function<void(std::optional<quint32> id)>;

    explicit DesktopNotifier(QObject* parent);
    ~DesktopNotifier() override;

    // Puts the notice on the desktop. `shown` is called later, never from inside this call, and
    // not at all once context is gone.
    virtual void show(const DesktopNotice& notice, QObject* context, Shown shown) = 0;
    // Takes a notice this notifier showed off the desktop.
    virtual void withdraw(quint32 id) = 0;

signals:
    void activated(quint32 id); // the user clicked the notice
    void closed(quint32 id);    // the notice left the desktop (expired, dismissed or withdrawn)
};

// The platform's notifier; notices name the app as appName.
DesktopNotifier* makeSystemDesktopNotifier(const QString& appName, QObject* parent);
