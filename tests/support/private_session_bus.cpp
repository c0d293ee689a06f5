/*
 * Runs a dbus-daemon of the test's own. The constructor writes its configuration into m_folder,
 * with a socket in that same folder, and reads the address the daemon prints; the destructor stops
 * the daemon. forThisProgram keeps one such bus per process, made at the first call, and exports
 * its address as the session bus address. A Qt post routine deletes it when the application ends.
 */
#include "support/private_session_bus.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

#include <csignal>
#include <sys/prctl.h>

PrivateSessionBus::PrivateSessionBus() {
    const QString config = m_folder.filePath("bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the test bus configuration");
    // The policy lets any client own any name and send or eavesdrop on any message, so a test can
    // register and watch whatever it needs. unix:dir lets the daemon choose the socket's name
    // inside the folder.
    file.write(
        QStringLiteral(
            R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
            .arg(m_folder.path())
            .toUtf8());
    file.close();
    // A test that crashes takes its bus with it.
    m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start("dbus-daemon", {"--config-file=" + config, "--print-address", "--nofork"});
    if (!m_daemon.waitForStarted(10000))
        throw std::runtime_error("cannot start dbus-daemon (package dbus)");
    // --print-address prints the address as one line. Reading goes on until a non-blank line
    // comes, or until 10 s pass with no output.
    while (m_address.isEmpty() && m_daemon.waitForReadyRead(10000))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        throw std::runtime_error("dbus-daemon printed no address");
}

PrivateSessionBus::~PrivateSessionBus() {
    m_daemon.terminate();
    // Polite end first; after 5 s the daemon is killed, and the last wait reaps it.
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

QString PrivateSessionBus::address() const {
    return m_address;
}

PrivateSessionBus& PrivateSessionBus::forThisProgram() {
    static PrivateSessionBus* bus = nullptr;
    if (!bus) {
        bus = new PrivateSessionBus;
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
        // Ended with the application, while its process machinery is still there.
        qAddPostRoutine([] {
            delete bus;
            bus = nullptr;
        });
    }
    return *bus;
}
