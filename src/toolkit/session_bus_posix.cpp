#include "toolkit/session_bus.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

namespace sessionbus {

bool isThere() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

std::jthread connectEarly() {
    // The shared connection is made once per process; a later ask finds it made, or waits for
    // the one under way.
    return std::jthread([] { QDBusConnection::sessionBus(); });
}

} // namespace sessionbus
