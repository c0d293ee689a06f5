#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own (dbus-daemon), with no services to start on demand: a
// name is owned only when a test registers it.
class PrivateSessionBus final {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    QString address() const;

    // The one bus of this test program, started at the first call, its address put into
    // DBUS_SESSION_BUS_ADDRESS so that the code under test finds it as the session bus.
    static PrivateSessionBus& forThisProgram();

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};
