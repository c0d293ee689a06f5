#include "site/badges/launcher_badge.h"

LauncherBadge::LauncherBadge(QString desktopFile, QObject* parent)
    : QObject(parent)
    , m_desktopFile(std::move(desktopFile)) {}

LauncherBadge::~LauncherBadge() {
    if (m_shown)
        send(std::nullopt);
}

void LauncherBadge::show(std::optional<qint64> count) {
    if (count == m_shown)
        return;
    m_shown = count;
    send(count);
}
