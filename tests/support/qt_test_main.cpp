// Main of the Qt test programs: one QApplication for the whole program. Widgets run offscreen
// unless the test run asks for a real display (TESSARINE_TEST_QPA=xcb). Under ctest each test
// program has a display and folders of its own (support/own_test_session.h), so that tests run
// side by side.
#include "support/own_test_session.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <unistd.h>

int main(int argc, char** argv) {
    std::unique_ptr<OwnTestSession> session;
    try {
        session = OwnTestSession::startIfAsked();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the test's own session cannot start: %s\n", e.what());
        return 1;
    }
    const QByteArray platform = qgetenv("TESSARINE_TEST_QPA");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // The web engine's sandbox cannot start as root (CI runs as root).
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        // Ended before the session: its display goes away with the session.
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
