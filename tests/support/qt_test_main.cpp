// Main of the Qt test programs: one QApplication for the whole program. Widgets run offscreen
// unless the test run asks for a real display (TESSARINE_TEST_QPA=xcb, under Xvfb).
#include <QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("TESSARINE_TEST_QPA");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // The web engine's sandbox cannot start as root (CI runs as root).
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
