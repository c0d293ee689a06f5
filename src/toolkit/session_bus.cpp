#include "toolkit/session_bus.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <QDBusConnection>
#endif

namespace sessionbus {

std::jthread connectEarly() {
#ifndef Q_OS_WIN
    // The shared connection is made once per process; a later ask finds it made, or waits for
    // the one under way.
    return std::jthread([] { QDBusConnection::sessionBus(); });
#else
    return {};
#endif
}

} // namespace sessionbus
