#pragma once

// The desktop's accessibility bus for a test that reads a program's tree through AT-SPI: the
// system's bus launcher started on the test's own session bus, where the program finds it as on a
// desktop. It ends with this object, or with the test program.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class AccessibilityBus final {
public:
    ~AccessibilityBus();

    // Starts the launcher with `sessionBus` as its session bus and the variables of `environment`
    // on top of the test's own; false when it cannot start (it comes with at-spi2-core).
    bool start(const QString& sessionBus, const QProcessEnvironment& environment = {});
    void stop();

private:
    QProcess m_launcher;
};
