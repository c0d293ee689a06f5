/*
 * Base constructor and destructor of the platform notifiers; the Qt parent owns the notifier.
 */
#include "site/notifications/desktop_notifier.h"

DesktopNotifier::DesktopNotifier(QObject* parent)
    : QObject(parent) {}

DesktopNotifier::~DesktopNotifier() = default;
