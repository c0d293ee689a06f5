/*
 * Runs the accessibility bus launcher as a child process of the test. The destructor calls stop,
 * so the launcher ends with this object, and stop does nothing once it has ended.
 */
#include "e2e/support/accessibility_bus.h"

#include <csignal>
#include <sys/prctl.h>

AccessibilityBus::~AccessibilityBus() {
    stop();
}

bool AccessibilityBus::start(const QString& sessionBus, const QProcessEnvironment& environment) {
    // Runs in the child before the launch, so the kernel sends the launcher SIGTERM if the test
    // program dies without reaching the destructor.
    m_launcher.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus);
    env.insert(environment);
    m_launcher.setProcessEnvironment(env);
    m_launcher.start("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
    return m_launcher.waitForStarted(10000);
}

void AccessibilityBus::stop() {
    if (m_launcher.state() == QProcess::NotRunning)
        return;
    m_launcher.terminate();
    if (!m_launcher.waitForFinished(5000))
        m_launcher.kill();
    m_launcher.waitForFinished(5000);
}
