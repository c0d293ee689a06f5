// The window set-up sequence and the show callback, against a window manager that records every
// request, and the centring rule over a table of display layouts.
#include "toolkit/centering.h"
#include "toolkit/window_setup.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Does nothing but record each request's name in calls and keep the state that the sequence reads
// back. Its setters change that state, so later queries see their effect.
class RecordingWindowManager final : public WindowManager {
public:
    std::vector<std::string> calls;
    // When it equals a request's name, that request is recorded and then throws Error, so it is
    // still the last entry in calls.
    std::string failAt; // the request that throws
    bool fullScreen = false, maximized = false, minimized = false;
    // The starting size and cursor lie on the default display, so the plain sequence needs no
    // fitting.
    QSize windowSize{1280, 720};
    std::vector<DisplayArea> screens;
    QPoint cursor{10, 10};
    QPoint position;
    QString title, icon;

    RecordingWindowManager() {
        // One primary display, 1920x1080, whose visible area is 1920x1040.
        screens.push_back({QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), true});
    }

    void record(const std::string& call) {
        calls.push_back(call);
        if (call == failAt)
            throw Error("refused: " + call);
    }

    QCoro::Task<> ensureInitialized() override {
        record("init");
        co_return;
    }
    QCoro::Task<> waitUntilNativeWindowReady() override {
        record("ready");
        co_return;
    }
    QCoro::Task<> setTitleBarStyle(bool) override {
        record("titleBarStyle");
        co_return;
    }
    QCoro::Task<bool> isFullScreen() override {
        record("isFullScreen");
        co_return fullScreen;
    }
    QCoro::Task<> setFullScreen(bool f) override {
        record("setFullScreen");
        fullScreen = f;
        co_return;
    }
    QCoro::Task<bool> isMaximized() override {
        record("isMaximized");
        co_return maximized;
    }
    QCoro::Task<> unmaximize() override {
        record("unmaximize");
        maximized = false;
        co_return;
    }
    QCoro::Task<bool> isMinimized() override {
        record("isMinimized");
        co_return minimized;
    }
    QCoro::Task<> restore() override {
        record("restore");
        minimized = false;
        co_return;
    }
    QCoro::Task<QSize> size() override {
        record("size");
        co_return windowSize;
    }
    QCoro::Task<> setSize(QSize s) override {
        record("setSize");
        windowSize = s;
        co_return;
    }
    QCoro::Task<std::vector<DisplayArea>> displays() override {
        record("displays");
        co_return screens;
    }
    QCoro::Task<QPoint> cursorPosition() override {
        record("cursor");
        co_return cursor;
    }
    QCoro::Task<> setPosition(QPoint p) override {
        record("setPosition");
        position = p;
        co_return;
    }
    QCoro::Task<> setSkipTaskbar(bool) override {
        record("skipTaskbar");
        co_return;
    }
    QCoro::Task<> setTitle(QString t) override {
        record("setTitle");
        title = t;
        co_return;
    }
    QCoro::Task<> show() override {
        record("show");
        co_return;
    }
    QCoro::Task<> focus() override {
        record("focus");
        co_return;
    }
    QCoro::Task<> setIcon(QString path) override {
        record("setIcon");
        icon = path;
        co_return;
    }
};

// Runs the sequence with the real show callback, as start-up starts it, and lets the event loop
// run the unawaited callback to its end.
void runSequence(RecordingWindowManager& wm, const QStringList& iconPaths,
                 const std::function<bool(const QString&)>& iconExists) {
    // Only the title is set; the plain run expects it to reach setTitle unchanged.
    WindowOptions options;
    options.title = QStringLiteral("My.Tool");
    bool sequenceFailed = false;
    // The coroutine is called at once and its task is never awaited. Its arguments are copied into
    // the frame, while the manager and the failure flag are held by reference.
    [](RecordingWindowManager& wm, WindowOptions options, QStringList iconPaths,
       std::function<bool(const QString&)> iconExists, bool& failed) -> QCoro::Task<> {
        // Built before the co_await: GCC 12 mishandles temporaries inside co_await expressions.
        std::function<QCoro::Task<>()> callback = [&wm, iconPaths, iconExists]() {
            // runWindowSetUp ends by calling this; the tests below expect it to request show, then
            // focus, then setIcon.
            return showWindow(wm, iconPaths, iconExists);
        };
        // An Error from any request ends the sequence here instead of escaping the unawaited task.
        try {
            co_await runWindowSetUp(wm, options, callback);
        } catch (const Error&) {
            failed = true;
        }
    }(wm, options, iconPaths, iconExists, sequenceFailed);
    QElapsedTimer t;
    t.start();
    // 50 ms of event processing lets work queued by the unawaited callback finish before the test
    // reads the record.
    while (t.elapsed() < 50)
        QCoreApplication::processEvents();
}

// A single candidate path whose existence is fixed by iconExists.
void runSequence(RecordingWindowManager& wm, const QString& iconPath, bool iconExists) {
    runSequence(wm, QStringList{iconPath}, [iconExists](const QString&) { return iconExists; });
}

TEST(WindowSetUp, RunsEveryRequestInOrderThenShowsFocusesAndSetsTheIcon) {
    RecordingWindowManager wm;
    runSequence(wm, "/app/veltorum_tessarine.ico", true);
    EXPECT_THAT(wm.calls, ElementsAre("ready", "titleBarStyle", "isFullScreen", "isMaximized",
                                      "isMinimized", "size", "displays", "cursor", "setPosition",
                                      "skipTaskbar", "setTitle", "show", "focus", "setIcon"));
    EXPECT_EQ(wm.title, "My.Tool");
    EXPECT_EQ(wm.icon, "/app/veltorum_tessarine.ico");
    // Centred in the visible area: x = (1920 - 1280) / 2 = 320, y = (1040 - 720) / 2 = 160.
    EXPECT_EQ(wm.position, QPoint(320, 160));
}

TEST(WindowSetUp, LeavesFullScreenThenUnmaximisesThenRestores) {
    RecordingWindowManager wm;
    wm.fullScreen = wm.maximized = wm.minimized = true;
    runSequence(wm, "icon.ico", true);
    // Entries 2 to 7: each query is followed by its undoing request only because that state was
    // true.
    EXPECT_THAT(std::vector<std::string>(wm.calls.begin() + 2, wm.calls.begin() + 8),
                ElementsAre("isFullScreen", "setFullScreen", "isMaximized", "unmaximize",
                            "isMinimized", "restore"));
    EXPECT_FALSE(wm.fullScreen || wm.maximized || wm.minimized);
}

TEST(WindowSetUp, WithoutAnIconFileMakesNoIconRequest) {
    RecordingWindowManager wm;
    runSequence(wm, "/app/veltorum_tessarine.ico", false);
    ASSERT_FALSE(wm.calls.empty());
    // With no icon file the show callback ends at focus.
    EXPECT_EQ(wm.calls.back(), "focus");
    EXPECT_TRUE(wm.icon.isEmpty());
}

// A site app on Linux: the program's own icon when it is there, else the app's icon beside it.
TEST(WindowSetUp, TheFirstIconThatIsThereIsTheOneSet) {
    const QStringList candidates{"/app/veltorum_tessarine.ico", "/app/app.ico"};
    RecordingWindowManager both;
    runSequence(both, candidates, [](const QString&) { return true; });
    EXPECT_EQ(both.icon, "/app/veltorum_tessarine.ico");
    RecordingWindowManager appIconOnly;
    runSequence(appIconOnly, candidates, [](const QString& p) { return p.endsWith("app.ico"); });
    EXPECT_EQ(appIconOnly.icon, "/app/app.ico");
    // Only the path that exists gets a setIcon request; the first candidate is never sent.
    EXPECT_EQ(std::count(appIconOnly.calls.begin(), appIconOnly.calls.end(), "setIcon"), 1);
}

TEST(WindowSetUp, AFailedRequestEndsItsChainOnly) {
    {
        RecordingWindowManager wm;
        wm.failAt = "setPosition";
        runSequence(wm, "icon.ico", true);
        // setPosition threw, so skipTaskbar, setTitle and the show callback never ran.
        EXPECT_EQ(wm.calls.back(), "setPosition") << "nothing after the failed request";
        EXPECT_TRUE(wm.title.isEmpty());
    }
    {
        // A failure inside the show callback ends the callback; the sequence had already ended.
        RecordingWindowManager wm;
        wm.failAt = "show";
        runSequence(wm, "icon.ico", true);
        // setTitle comes before show, so the sequence had finished; focus and setIcon, which
        // follow the failed show, did not run.
        EXPECT_EQ(wm.title, "My.Tool");
        EXPECT_EQ(wm.calls.back(), "show");
    }
}

// On a 1920x1080 screen at scale 2 the display is 960x540 logical pixels, its panel taking 20.
TEST(WindowSetUp, AWindowLargerThanItsDisplayIsFittedIntoTheVisibleAreaThenCentred) {
    RecordingWindowManager wm;
    // The full area is 960x540, and the visible area is 960x520, starting 20 pixels down.
    wm.screens = {{QRect(0, 0, 960, 540), QRect(0, 20, 960, 520), true}};
    runSequence(wm, "icon.ico", true);
    // Entries 5 to 10: after setSize the size is asked for again, and the position is worked out
    // from the fitted size.
    EXPECT_THAT(std::vector<std::string>(wm.calls.begin() + 5, wm.calls.begin() + 11),
                ElementsAre("size", "displays", "cursor", "setSize", "size", "setPosition"));
    EXPECT_EQ(wm.windowSize, QSize(960, 520));
    // 960x520 fills the visible area exactly, so its top-left is the visible area's own.
    EXPECT_EQ(wm.position, QPoint(0, 20));

    // Only the axis that does not fit is shortened.
    RecordingWindowManager tall;
    tall.windowSize = QSize(800, 1200);
    runSequence(tall, "icon.ico", true);
    // A height of 1200 over 1040 becomes 1040 while the width stays 800; x = (1920 - 800) / 2 =
    // 560, y = 0.
    EXPECT_EQ(tall.windowSize, QSize(800, 1040));
    EXPECT_EQ(tall.position, QPoint(560, 0));
}

struct CentringCase {
    const char* what;
    QSize window;
    std::vector<DisplayArea> displays;
    QPoint cursor;
    QPoint expected;
};

// Each expected point is the top-left of the visible area plus half the space left over on each
// axis, rounded down.
TEST(Centring, PlacesTheWindowOnTheDisplayUnderThePointer) {
    const DisplayArea left{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048), true};
    const DisplayArea right{QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1400), false};
    // Left's visible area starts at y 32 and is 1048 high. There, 1280x720 goes to x = 320 and y =
    // 32 + 164 = 196. On right it goes to x = 1920 + 640 = 2560 and y = 340. With the pointer off
    // every display, the display flagged primary is used, even though it is listed second. The odd
    // case gives 639 / 2 = 319 and 32 + 327 / 2 = 195. A 2000x1200 window is not fitted here and
    // gives -40 and 32 - 76 = -44.
    const std::vector<CentringCase> cases{
        {"pointer on the primary display", {1280, 720}, {left, right}, {5, 5}, {320, 196}},
        {"pointer on the second display", {1280, 720}, {left, right}, {2000, 700}, {2560, 340}},
        {"pointer on no display: the primary", {1280, 720}, {right, left}, {-50, -50}, {320, 196}},
        {"odd difference rounds down", {1281, 721}, {left}, {0, 40}, {319, 195}},
        {"window larger than the display", {2000, 1200}, {left}, {1, 1}, {-40, -44}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centeredTopLeft(c.window, c.displays, c.cursor), c.expected) << c.what;
}

TEST(Centring, NoDisplayIsAnError) {
    // An empty display list throws Error instead of returning a point.
    EXPECT_THROW(centeredTopLeft({100, 100}, {}, {0, 0}), Error);
}

} // namespace
