// Each site's zoom, kept: the zoom keys' factor comes back after a restart for that site and not
// for another, and Ctrl+0 forgets it. Real engine, two local HTTP servers (two sites), real keys.
#include "site/support/page_fixtures.h"
#include "site/zoom/zoom_memory.h"
#include "support/wait_until.h"

#include <QFile>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QByteArray zoomPage = "<!doctype html><title>Zoom</title><p>text";

struct Zoom : PageTools {
    void SetUp() override {
        server.route("/", htmlPage(zoomPage));
        ASSERT_NO_FATAL_FAILURE(open("/"));
    }
    // The page gets the zoom keys first; the zoom follows once it has left them alone.
    void press(Qt::Key key) { QTest::keyClick(renderWidget(), key, Qt::ControlModifier); }
    bool zoomedTo(double factor) {
        return waitUntil([&] { return std::abs(site.page()->zoomFactor() - factor) < 0.001; });
    }
    void restart() {
        site.stop();
        site.titles.clear();
        ASSERT_NO_FATAL_FAILURE(open("/"));
    }
    double shownZoom() { return site.evaluate("devicePixelRatio").toDouble(); }
};

TEST_F(Zoom, ASitesZoomComesBackAfterARestartUntilCtrl0) {
    press(Qt::Key_Equal);
    ASSERT_TRUE(zoomedTo(1.1));
    press(Qt::Key_Equal);
    ASSERT_TRUE(zoomedTo(1.25));
    ASSERT_TRUE(waitUntil([&] { return shownZoom() == 1.25; }));

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_TRUE(waitUntil([&] { return shownZoom() == 1.25; })) << shownZoom();
    EXPECT_DOUBLE_EQ(site.page()->zoomFactor(), 1.25);

    press(Qt::Key_0);
    ASSERT_TRUE(zoomedTo(1.0));
    ASSERT_NO_FATAL_FAILURE(restart());
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(shownZoom(), 1.0);
}

TEST_F(Zoom, AnotherSiteKeepsItsOwnZoom) {
    press(Qt::Key_Minus);
    ASSERT_TRUE(zoomedTo(0.9));
    auto near = [](double a, double b) { return std::abs(a - b) < 0.001; };
    // The same page under another host name is another site to the zoom.
    QUrl other = server.url("/");
    other.setHost("localhost");
    site.page()->load(other);
    ASSERT_TRUE(waitUntil([&] { return site.page()->url().host() == "localhost"; }));
    EXPECT_TRUE(waitUntil([&] { return near(shownZoom(), 1.0); })) << shownZoom();
    site.page()->load(server.url("/"));
    EXPECT_TRUE(waitUntil([&] { return near(shownZoom(), 0.9); })) << shownZoom();
}

} // namespace
