// The window-state memory on real files and a real (offscreen) window: the size fitted to the
// screen, files that are not the program's own ignored, and a maximised window remembered with
// the size it comes back to.
#include "toolkit/window_state_memory.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void writeText(const QString& path, const QByteArray& text) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
}

TEST(WindowStateMemory, TheSizeIsNeverLargerThanTheScreenNorTooSmallToUse) {
    struct Case {
        QSize wanted;
        QRect available;
        QSize expected;
    };
    const Case cases[] = {
        {{900, 600}, QRect(0, 0, 1440, 900), {900, 600}},
        {{5000, 4000}, QRect(0, 0, 1440, 900), {1440, 900}},
        {{2000, 600}, QRect(100, 0, 1280, 1000), {1280, 600}}, // one axis only
        {{100, 50}, QRect(0, 0, 1440, 900), {480, 360}},
        {{100, 50}, QRect(0, 0, 400, 300), {400, 300}}, // a screen smaller than usable
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowStateMemory::fitted(c.wanted, c.available), c.expected)
            << c.wanted.width() << "x" << c.wanted.height();
}

TEST(WindowStateMemory, ReadsWhatItWroteAndIgnoresAnyOtherFile) {
    QTemporaryDir temp;
    const QString file = WindowStateMemory::fileIn(temp.filePath("profile"));
    EXPECT_FALSE(WindowStateMemory::read(file).has_value()) << "nothing there yet";

    const WindowState state{QSize(900, 600), true};
    WindowStateMemory::write(file, state); // makes the profile folder too
    EXPECT_EQ(WindowStateMemory::read(file), std::optional<WindowState>(state));

    for (const QByteArray& text :
         {QByteArray("not json"), QByteArray("[900, 600]"), QByteArray(R"({"width": 900})"),
          QByteArray(R"({"width": -5, "height": 600, "maximized": false})"),
          QByteArray(R"({"width": "900", "height": 600, "maximized": false})")}) {
        writeText(file, text);
        EXPECT_FALSE(WindowStateMemory::read(file).has_value()) << text.toStdString();
    }
}

TEST(WindowStateMemory, AWindowIsGivenItsRememberedSizeAndKeepsItsNormalSizeWhileMaximised) {
    QTemporaryDir temp;
    const QString file = WindowStateMemory::fileIn(temp.path());
    // Sizes that fit the offscreen screen (800×600).
    WindowStateMemory::write(file, {QSize(700, 500), false});

    QWidget window;
    window.resize(1280, 720);
    auto* memory = new WindowStateMemory(window, file);
    EXPECT_EQ(window.size(), QSize(700, 500));
    EXPECT_FALSE(memory->wasMaximized());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(600, 450);
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() != QSize(600, 450); }));
    memory->save();
    EXPECT_EQ(WindowStateMemory::read(file),
              std::optional<WindowState>(WindowState{QSize(600, 450), true}));

    // The next start: maximised again by its caller once shown, at the same normal size.
    QWidget next;
    const auto* again = new WindowStateMemory(next, file);
    EXPECT_TRUE(again->wasMaximized());
    EXPECT_EQ(next.size(), QSize(600, 450));
}

} // namespace
