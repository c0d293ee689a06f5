#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The count on the app's launcher in the desktop's dock or panel. On Linux it is the
// com.canonical.Unity.LauncherEntry signal "Update" on the session bus, which docks and panels
// read, naming the app's desktop entry ("application://Shop.desktop"); elsewhere nothing is
// shown yet.
class LauncherBadge final : public QObject {
    Q_OBJECT
public:
    // `desktopFile` is the desktop entry's file name, "Shop.desktop".
    LauncherBadge(QString desktopFile, QObject* parent);
    // A count left on the launcher goes when the app ends.
    ~LauncherBadge() override;

    // Shows `count` on the launcher, or no count; tells the desktop only when it changes.
    void show(std::optional<qint64> count);

    static inline const QString objectPath = QStringLiteral("/com/veltorum/tessarine/launcher");

private:
    void send(std::optional<qint64> count);

    const QString m_desktopFile;
    std::optional<qint64> m_shown;
};
