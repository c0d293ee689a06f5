#include "site/badges/launcher_badge.h"

// The taskbar button's overlay icon would show the count on Windows; not done yet.
void LauncherBadge::send(std::optional<qint64>) {}
