#include "host/window_identity.h"

#include <QWidget>

namespace windowidentity {

// Windows groups windows on the task bar by their AppUserModelID, which one process holding
// several apps would have to set per window; a process there holds one app, whose identity comes
// from its shortcut.
void setNativeClass(QWidget&, const QString&) {}

} // namespace windowidentity

namespace windowidentity {

void setStartupId(QWidget&, const QByteArray&) {}
void endStartup(QWidget&, const QByteArray&) {}

} // namespace windowidentity
