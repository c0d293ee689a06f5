// The bar that shows what a page captures and ends it: the screen (the engine captures the test's
// X display), the camera and the microphone (the engine's stand-in devices). Real engine, local
// HTTP server.
#include "site/capture/capture_bar.h"
#include "site/support/page_fixtures.h"
#include "site/support/top_levels.h"
#include "support/wait_until.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

// A camera and a microphone for the engine, which the test machine has not. Set before the
// engine starts (the test program's QApplication is made after the static values).
const bool standInDevices =
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");

// Each button asks for one capture; the page counts the 'ended' events of its tracks.
const QByteArray capturingPage = R"html(<!doctype html><title>Meeting</title>
<style>button { display: block; width: 300px; height: 60px; margin: 8px; }</style>
<button id="screen" onclick="capture(navigator.mediaDevices.getDisplayMedia({video: true}))">screen</button>
<button id="camera" onclick="capture(navigator.mediaDevices.getUserMedia({video: true, audio: true}))">camera</button>
<button id="legacy" onclick="navigator.webkitGetUserMedia({audio: true}, took, e => document.title = 'refused')">legacy</button>
<script>
window.tracks = []; window.ended = 0;
function took(stream) {
  for (const t of stream.getTracks()) {
    tracks.push(t);
    t.addEventListener('ended', () => { ended++; document.title = 'ended ' + ended; });
  }
  document.title = 'live ' + tracks.length;
}
function capture(asked) { asked.then(took, e => document.title = 'refused: ' + e.name); }
</script>)html";

struct CaptureBarTest : OnePage {
    CaptureBarTest()
        : OnePage(capturingPage) {}

    CaptureBar* bar() { return site.webView()->findChild<CaptureBar*>(); }
    bool barShown() { return bar() && bar()->isVisible(); }

    // Clicks the button and allows what it asks for.
    void capture(const QString& button, const QString& liveTitle) {
        site.click(button);
        QMessageBox* box = nullptr;
        if (waitUntil([&] { return (box = visibleQuestion()) != nullptr; }, 3000))
            answer(box, QStringLiteral("السماح"));
        ASSERT_TRUE(waitUntil([&] { return site.page()->title() == liveTitle; }))
            << site.page()->title().toStdString();
    }
    QString states() {
        return site.evaluate("tracks.map(t => t.kind + ':' + t.readyState).join(' ')").toString();
    }
};

TEST_F(CaptureBarTest, NamesWhatIsSharedAndItsButtonEndsEveryCaptureOfThePage) {
    ASSERT_NE(bar(), nullptr);
    EXPECT_FALSE(bar()->isVisible());
    ASSERT_NO_FATAL_FAILURE(capture("#screen", "live 1"));
    ASSERT_TRUE(waitUntil([&] { return barShown(); })) << "no bar while the screen is shared";
    EXPECT_EQ(bar()->label()->text(), CaptureBar::text(PageCaptures::Kind::Screen));
    EXPECT_TRUE(bar()->label()->text().contains(QStringLiteral("شاشتك")));

    ASSERT_NO_FATAL_FAILURE(capture("#camera", "live 3"));
    ASSERT_TRUE(waitUntil([&] {
        return bar()->label()->text() ==
               CaptureBar::text(PageCaptures::Kinds(PageCaptures::Kind::Screen) |
                                PageCaptures::Kind::Camera | PageCaptures::Kind::Microphone);
    })) << bar()->label()->text().toStdString();
    EXPECT_EQ(states(), "video:live audio:live video:live");

    bar()->stopButton()->click();
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "ended 3"; }))
        << site.page()->title().toStdString() << " " << states().toStdString();
    EXPECT_EQ(states(), "video:ended audio:ended video:ended");
    EXPECT_TRUE(waitUntil([&] { return !barShown(); }));
    EXPECT_EQ(site.page()->url(), server.url("/")) << "the page was loaded again";
    EXPECT_EQ(site.titles.size(), 1);
}

TEST_F(CaptureBarTest, GoesWhenThePageEndsItsCaptureItself) {
    // The old callback call, and the camera answer kept for the site: no question the second time.
    ASSERT_NO_FATAL_FAILURE(capture("#legacy", "live 1"));
    ASSERT_TRUE(waitUntil([&] { return barShown(); }));
    EXPECT_EQ(bar()->label()->text(), CaptureBar::text(PageCaptures::Kind::Microphone));
    site.evaluate("tracks[0].stop()");
    EXPECT_TRUE(waitUntil([&] { return !barShown(); })) << "the bar stayed";

    site.evaluate("navigator.mediaDevices.getUserMedia({audio: true}).then(s => "
                  "{ window.clone = s.getTracks()[0].clone(); s.getTracks()[0].stop(); "
                  "document.title = 'cloned'; })");
    ASSERT_TRUE(waitUntil([&] { return site.page()->title() == "cloned"; }));
    EXPECT_TRUE(visibleTopLevels<QMessageBox>().isEmpty()) << "the kept answer was not used";
    ASSERT_TRUE(waitUntil([&] { return barShown(); })) << "a clone's capture went unseen";
    bar()->stopButton()->click();
    EXPECT_TRUE(waitUntil([&] { return site.evaluate("clone.readyState").toString() == "ended"; }));
    EXPECT_TRUE(waitUntil([&] { return !barShown(); }));
}

} // namespace
