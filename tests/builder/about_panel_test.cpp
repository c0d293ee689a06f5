// The about popup with the real widgets, offscreen: its items, their order and colours in both
// appearances (sampled from grab()), the logo's fitting and clipping, taps on and off the panel,
// its place under the button, and the visit-site action with recording launchers.
#include "builder/about_panel.h"
#include "builder/about_panel_widget.h"
#include "builder/about_popup.h"
#include "builder/logo_badge.h"
#include "toolkit/icon_font.h"

#include "support/colours.h"
#include "support/widgets.h"

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The default assets come from the source tree; the logo tests pass a temporary folder instead, to
// control which picture is found.
const QString sourceAssets = QStringLiteral(TESSARINE_SOURCE_DIR "/assets");
// The exact line visitMakerSite must log when the launcher answers that it could not open the
// site.
const QString failureLine = QStringLiteral("❌ تعذر فتح الموقع حالياً.");
// How near the fullest pixel of drawn text or an icon (see inkIn) comes to the colour asked for.
constexpr int inkTolerance = 14;

// Throws instead of returning null, so a missing or renamed child stops the test with a message
// naming it instead of a null dereference.
template <typename T> T* child(const QWidget* in, const char* name) {
    T* found = in->findChild<T*>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("no child named ") + name);
    return found;
}

class AboutPopupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loaded once for the whole suite, before any popup or button that draws icon glyphs is
        // built.
        ASSERT_TRUE(loadIconFont(TESSARINE_APP_DIR "/data/fonts/MaterialIcons-Regular.ttf"))
            << "build the tessarine_data target first";
    }

    // A right-to-left window, as the builder's, with a button where the about button would be.
    void SetUp() override {
        // The window is right-to-left so that the first test can check that the popup itself still
        // lays out left-to-right.
        m_window.setLayoutDirection(Qt::RightToLeft);
        m_window.setGeometry(100, 100, 420, 640);
        m_anchor = new QPushButton(QStringLiteral("⋮"), &m_window);
        m_anchor->setGeometry(8, 6, 40, 40);
        // The popup is placed from the anchor's global position, so the window must be shown and
        // exposed before any popup opens.
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void TearDown() override {
        // Closes a popup left open by a failing test, so that AboutPopup::shown() does not carry
        // it into the next test.
        if (QWidget* open = AboutPopup::shown())
            open->close();
    }

    AboutPopup* openPopup(bool isDark, const QString& assets = sourceAssets) {
        auto* popup = new AboutPopup(isDark, {}, assets, &m_window);
        // Deleted on close, so each close() at the end of a loop pass frees the popup before the
        // next appearance or case builds a new one.
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->openBelow(m_anchor);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
        return popup;
    }

    QMainWindow m_window;
    QPushButton* m_anchor = nullptr;
};

TEST_F(AboutPopupTest, ItemsStandCentredOneUnderTheOtherLeftToRight) {
    AboutPopup* popup = openPopup(false);
    const AboutPanelWidget* panel = popup->panel();
    EXPECT_EQ(panel->width(), 250);
    EXPECT_TRUE(popup->isLeftToRight()) << "under a right-to-left window";

    const QRect info = geometryIn(child<QLabel>(panel, "info"), panel);
    const QRect close = geometryIn(child<QToolButton>(panel, "close"), panel);
    const QRect divider = geometryIn(child<QWidget>(panel, "divider"), panel);
    const QRect logo = geometryIn(child<LogoBadge>(panel, "logo"), panel);
    auto* makerLabel = child<QLabel>(panel, "maker");
    auto* brandLabel = child<QLabel>(panel, "brand");
    auto* descriptionLabel = child<QLabel>(panel, "description");
    auto* visitButton = child<QPushButton>(panel, "visitSite");
    const QRect maker = geometryIn(makerLabel, panel);
    const QRect brand = geometryIn(brandLabel, panel);
    const QRect description = geometryIn(descriptionLabel, panel);
    const QRect visit = geometryIn(visitButton, panel);

    // The header: the information icon at the left end, the close button at the right end.
    EXPECT_EQ(info.left(), 0);
    // QRect::right() is inclusive, so a child that reaches the panel's right edge has right()
    // equal to width - 1.
    EXPECT_EQ(close.right(), panel->width() - 1);
    EXPECT_LT(info.right(), close.left());

    // Top to bottom, with the gaps between the items.
    EXPECT_GT(divider.top(), std::max(info.bottom(), close.bottom()));
    EXPECT_EQ(divider.width(), panel->width());
    // Gaps are top minus bottom minus one because bottom() is inclusive. For example, a divider
    // ending at 40 and a logo starting at 51 leave 10 empty rows.
    EXPECT_EQ(logo.top() - divider.bottom() - 1, 10);
    EXPECT_EQ(maker.top() - logo.bottom() - 1, 15);
    EXPECT_EQ(brand.top(), maker.bottom() + 1);
    EXPECT_EQ(description.top() - brand.bottom() - 1, 15);
    EXPECT_EQ(visit.top() - description.bottom() - 1, 20);
    EXPECT_EQ(panel->height() - visit.bottom() - 1, 10);

    // Within one pixel, because an odd difference between the widths cannot be split evenly on
    // both sides.
    EXPECT_NEAR(logo.center().x(), panel->rect().center().x(), 1);
    EXPECT_EQ(visit.width(), panel->width());
    for (const QLabel* label : {makerLabel, brandLabel, descriptionLabel})
        EXPECT_TRUE(label->alignment() & Qt::AlignHCenter) << label->objectName().toStdString();

    EXPECT_EQ(makerLabel->text(), QStringLiteral("تم صنع هذا التطبيق بواسطة"));
    EXPECT_EQ(brandLabel->text(), QStringLiteral("Veltorum - فلتوروم"));
    EXPECT_EQ(descriptionLabel->accessibleName(),
              QStringLiteral("تحويل المواقع إلى برامج سطح مكتب بكل سهولة لتعزيز تجربة المستخدم."));
    EXPECT_TRUE(descriptionLabel->text().contains(QStringLiteral("line-height: 150%")));
    EXPECT_EQ(visitButton->text(), QStringLiteral("زيارة موقعنا الرسمي"));
    EXPECT_TRUE(visitButton->isLeftToRight()) << "the globe stands left of the label";

    const struct {
        const QWidget* widget;
        int pixelSize;
        bool bold;
    } fonts[] = {{makerLabel, 12, false},
                 {brandLabel, 16, true},
                 {descriptionLabel, 11, false},
                 {visitButton, 13, true}};
    // Pixel sizes, not point sizes, so the expected values hold whatever the screen density.
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.widget->objectName().toStdString());
        EXPECT_EQ(f.widget->font().pixelSize(), f.pixelSize);
        EXPECT_EQ(f.widget->font().bold(), f.bold);
    }
}

TEST_F(AboutPopupTest, ColoursFollowTheAppearance) {
    // The accent blue shared by the information icon and the brand line in both appearances.
    const QColor blue(0x21, 0x96, 0xF3);
    const struct {
        bool isDark;
        // Colours with an alpha byte, such as 0x8A000000, are translucent, so they are composited
        // with over() before they are compared with grabbed pixels.
        QColor surface, close, maker, description, visitFill;
    } appearances[] = {
        {false, Qt::white, QColor::fromRgba(0x8A000000), QColor(0x75, 0x75, 0x75),
         QColor::fromRgba(0xDD000000), QColor(0xE3, 0xF2, 0xFD)},
        {true, QColor(0x1E, 0x1E, 0x1E), Qt::white, QColor(0x9E, 0x9E, 0x9E), Qt::white,
         QColor::fromRgba(0x1A2196F3)},
    };
    for (const auto& a : appearances) {
        SCOPED_TRACE(a.isDark ? "dark" : "light");
        AboutPopup* popup = openPopup(a.isDark);
        const QImage image = popup->grab().toImage();
        const QWidget* panel = popup->panel();
        auto area = [&](const char* name) {
            return geometryIn(child<QWidget>(panel, name), popup);
        };

        // Rounded corners: nothing drawn in the very corner, the surface just inside the edge.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0);
        EXPECT_EQ(image.pixelColor(image.width() / 2, 1), a.surface);
        EXPECT_EQ(image.pixelColor(1, image.height() / 2), a.surface);
        // No outline: the outermost pixels are the surface too.
        EXPECT_EQ(image.pixelColor(0, image.height() / 2), a.surface);
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 1), a.surface);
        // On the top row, cornerRadius pixels in from the left, the rounding has ended and the
        // surface begins; (3,3) is still outside the arc.
        EXPECT_EQ(image.pixelColor(AboutPopup::cornerRadius, 1), a.surface);
        EXPECT_EQ(image.pixelColor(3, 3).alpha(), 0) << "outside the rounding";
        // The mask is checked only on xcb, the platform where the comment below says it is needed.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Without a compositor X11 would show the transparent corners black.
            EXPECT_FALSE(popup->mask().contains(QPoint(1, 1)));
            EXPECT_TRUE(popup->mask().contains(QPoint(AboutPopup::cornerRadius, 1)));
        }

        const QColor surface = a.surface;
        // inkIn picks the pixel that differs most from the given background in the area, so the
        // icon or text colour is measured apart from anti-aliased edges.
        EXPECT_TRUE(near(inkIn(image, area("info"), surface), blue, inkTolerance));
        // Inside the focus ring the close button holds from the popup's opening.
        EXPECT_TRUE(near(inkIn(image, area("close").adjusted(3, 3, -3, -3), surface),
                         over(a.close, surface), inkTolerance));
        EXPECT_TRUE(near(inkIn(image, area("maker"), surface), a.maker, inkTolerance));
        EXPECT_TRUE(near(inkIn(image, area("brand"), surface), blue, inkTolerance));
        EXPECT_TRUE(near(inkIn(image, area("description"), surface), over(a.description, surface),
                         inkTolerance));

        const QRect logo = area("logo");
        // Four rows below the badge's top lies the tinted disc: translucent blue composited on the
        // surface, compared within 2.
        EXPECT_TRUE(near(image.pixelColor(logo.center().x(), logo.top() + 4),
                         over(QColor::fromRgba(0x1A2196F3), surface), 2));

        const QRect visit = area("visitSite");
        const QColor fill = over(a.visitFill, surface);
        // Twelve pixels in from the left, at mid-height, the button shows only its fill, left of
        // the globe and the label.
        EXPECT_TRUE(near(image.pixelColor(visit.left() + 12, visit.center().y()), fill, 2));
        // The insets keep the sample off the button's edge, so the ink found is the darker blue of
        // the globe and label against the fill.
        EXPECT_TRUE(near(inkIn(image, visit.adjusted(8, 4, -8, -4), fill), QColor(0x19, 0x76, 0xD2),
                         inkTolerance));
        popup->close();
    }
}

TEST_F(AboutPopupTest, LogoIsFittedIntoItsSquareAndClippedToACircle) {
    QTemporaryDir assets;
    const QColor red(0xFF, 0, 0);
    // The light appearance is used in this test, so the disc's tint is composited on white.
    const QColor tint = over(QColor::fromRgba(0x1A2196F3), Qt::white);
    // Worked through for a 50 by 50 square with a circle of radius 25. (-23,-23) is about 32.5
    // from the centre, so it lies inside the square but outside the circle. A 50 by 25 picture
    // spans 12.5 above and below the centre, so (0,±18) shows the disc.
    const struct {
        const char* name;
        QSize size;
        QPoint red[3];  // offsets from the badge's centre that show the picture
        QPoint tint[2]; // offsets that show the disc: outside the picture or outside the circle
    } cases[] = {
        // Square: fills the 50 by 50 square, but its corners are cut off by the circle.
        {"square", {100, 100}, {{0, 0}, {-22, 0}, {0, 22}}, {{-23, -23}, {22, 22}}},
        // Twice as wide as high: 50 by 25, centred, so the disc shows above and below it.
        {"wide", {100, 50}, {{0, 0}, {-22, 0}, {22, 0}}, {{0, -18}, {0, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file name in the same folder, so the popup opened next
        // loads that case's picture.
        writeImage(assets.filePath(QStringLiteral("veltorum.png")), c.size, red);
        AboutPopup* popup = openPopup(false, assets.path());
        auto* badge = child<LogoBadge>(popup->panel(), "logo");
        EXPECT_TRUE(badge->hasLogo());
        // Grabbed with the popup, whose surface lies under the badge's disc.
        const QImage image = popup->grab().toImage();
        // QRect::center() rounds toward the top-left; for a rect from 0 to 49 it gives 24. The
        // extra pixel moves the sample point to the geometric middle.
        const QPoint centre = geometryIn(badge, popup).center() + QPoint(1, 1);
        for (const QPoint& at : c.red)
            EXPECT_TRUE(near(image.pixelColor(centre + at), red, 2)) << at.x() << "," << at.y();
        for (const QPoint& at : c.tint)
            EXPECT_TRUE(near(image.pixelColor(centre + at), tint, 2)) << at.x() << "," << at.y();
        popup->close();
    }
}

TEST_F(AboutPopupTest, LogoThatCannotBeLoadedGivesWayToTheBlueCodeIcon) {
    QTemporaryDir assets;
    // The first pass writes nothing, so no logo file exists; the second writes bytes that are not
    // an image under the expected name.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "not an image" : "missing");
        if (present) {
            QFile broken(assets.filePath(QStringLiteral("veltorum.png")));
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }
        AboutPopup* popup = openPopup(false, assets.path());
        auto* badge = child<LogoBadge>(popup->panel(), "logo");
        EXPECT_FALSE(badge->hasLogo());
        const QColor tint = over(QColor::fromRgba(0x1A2196F3), Qt::white);
        const QImage image = popup->grab().toImage();
        // The 15-pixel inset keeps only the middle of the badge, where the fallback icon is drawn
        // on the tint.
        const QRect square = geometryIn(badge, popup).adjusted(15, 15, -15, -15);
        EXPECT_TRUE(near(inkIn(image, square, tint), QColor(0x00, 0x8C, 0xFF), inkTolerance));
        popup->close();
    }
}

TEST_F(AboutPopupTest, TapsOnThePanelKeepItOpenItsCrossAndTapsOutsideCloseIt) {
    // Opened as the about button opens it.
    showAboutPopup(m_anchor, false, Qt::MouseFocusReason, {});
    QPointer<AboutPopup> popup = AboutPopup::shown();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    const QWidget* panel = popup->panel();

    // Each child is clicked on its own and the popup is checked after the events are processed; a
    // close on any one of them fails at that name.
    for (const char* name : {"maker", "brand", "description", "logo", "divider", "info"}) {
        SCOPED_TRACE(name);
        QTest::mouseClick(child<QWidget>(panel, name), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(popup && popup->isVisible());
    }
    // The empty space between the brand line and the description.
    const QRect brand = geometryIn(child<QWidget>(panel, "brand"), panel);
    // const_cast because panel() gives a const pointer and QTest::mouseClick takes a mutable
    // widget. Seven rows below the brand lies inside the 15-row gap measured in the first test.
    QTest::mouseClick(const_cast<QWidget*>(panel), Qt::LeftButton, {},
                      QPoint(panel->width() / 2, brand.bottom() + 7));
    QApplication::processEvents();
    ASSERT_TRUE(popup && popup->isVisible());

    // Nor can the keyboard choose the panel as a menu entry.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Enter}) {
        // Each key goes to the popup, since Down, Return and Enter are the keys that would move to
        // or trigger a menu entry.
        QTest::keyClick(popup, key);
        QApplication::processEvents();
        ASSERT_TRUE(popup && popup->isVisible()) << "key " << key;
    }

    QTest::mouseClick(child<QToolButton>(panel, "close"), Qt::LeftButton);
    // A QPointer turns null only once the object is destroyed, which needs the event loop to run;
    // the short wait lets that happen.
    QTest::qWait(20);
    EXPECT_FALSE(popup) << "closed and gone";

    // A tap on the window beside the popup.
    showAboutPopup(m_anchor, true, Qt::MouseFocusReason, {});
    popup = AboutPopup::shown();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // A point 20 pixels beyond the popup's bottom-right corner, mapped into window coordinates.
    // The next line makes sure that the click lands on the window and not off it.
    const QPoint outside = m_window.mapFromGlobal(popup->geometry().bottomRight() + QPoint(20, 20));
    ASSERT_TRUE(m_window.rect().contains(outside));
    // Sent to the window's QWindow at that point rather than to a chosen widget, as a tap on the
    // screen would arrive.
    QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, {}, outside);
    QTest::qWait(20);
    EXPECT_FALSE(popup);
}

TEST_F(AboutPopupTest, VisitSiteButtonRunsTheActionAndLeavesThePopupOpen) {
    int presses = 0;
    showAboutPopup(m_anchor, false, Qt::MouseFocusReason, [&] { ++presses; });
    QPointer<AboutPopup> popup = AboutPopup::shown();
    ASSERT_TRUE(popup);
    auto* visit = child<QPushButton>(popup->panel(), "visitSite");
    QTest::mouseClick(visit, Qt::LeftButton);
    // Two presses must give two calls, and the popup stays open after both.
    QTest::mouseClick(visit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(popup && popup->isVisible());
}

TEST_F(AboutPopupTest, OpensFiftyBelowTheButtonsTopAndStaysInsideTheWindow) {
    // The window's rectangle in global coordinates, for comparison with the popup's global
    // geometry.
    const QRect window(m_window.mapToGlobal(QPoint(0, 0)), m_window.size());
    const struct {
        const char* name;
        QRect button;
        bool shiftedLeft, shiftedUp;
    } cases[] = {
        {"at the left end", {8, 6, 40, 40}, false, false},
        {"at the right end", {372, 6, 40, 40}, true, false},
        {"low in the window", {8, 500, 40, 40}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_anchor->setGeometry(c.button);
        AboutPopup* popup = openPopup(false);
        // The expected place: the button's left edge, 50 pixels below its top.
        const QPoint below = m_anchor->mapToGlobal(QPoint(0, 50));
        const QRect placed = popup->geometry();
        EXPECT_TRUE(window.contains(placed)) << placed.x() << "," << placed.y();
        // A button at x = 372 in a 420-wide window would put a 250-wide popup past the right edge,
        // so the popup's right edge is pulled back to the window's. A button at y = 500 puts the
        // popup's top at 550, and its height would cross the 640-pixel bottom, so it is pulled up
        // to end there.
        if (c.shiftedLeft)
            EXPECT_EQ(placed.right(), window.right());
        else
            EXPECT_EQ(placed.x(), below.x());
        if (c.shiftedUp)
            EXPECT_EQ(placed.bottom(), window.bottom());
        else
            EXPECT_EQ(placed.y(), below.y());
        popup->close();
    }
}

TEST(VisitMakerSite, OpensTheMakersSecureAddressAndLogsOnlyWhenTheLauncherFails) {
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "opened" : "not opened");
        QStringList asked;
        QStringList logged;
        // The launcher records each address asked for and answers with the case's value, so the
        // test sees both the call and the logging that follows it.
        BrowserLauncher launcher = [&](const QString& address) -> QCoro::Task<bool> {
            asked << address;
            co_return answer;
        };
        bool done = false;
        // An immediately started coroutine lambda. done becomes true only after visitMakerSite
        // completes, and qWaitFor runs the event loop for up to 2000 ms until then.
        [&]() -> QCoro::Task<> {
            co_await visitMakerSite(launcher, [&](const QString& m) { logged << m; });
            done = true;
        }();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], makerSiteAddress());
        EXPECT_TRUE(asked[0].startsWith(QStringLiteral("https://")));
        EXPECT_EQ(logged, answer ? QStringList() : QStringList{failureLine});
    }
}

TEST(VisitMakerSite, FailureRaisedByTheLauncherIsPassedOnAndNotLogged) {
    QStringList logged;
    BrowserLauncher launcher = [](const QString&) -> QCoro::Task<bool> {
        throw std::runtime_error("no browser");
        // The co_return makes the lambda a coroutine, so the throw happens inside the task and
        // reaches visitMakerSite at its co_await.
        co_return true;
    };
    std::string failure;
    bool done = false;
    [&]() -> QCoro::Task<> {
        try {
            co_await visitMakerSite(launcher, [&](const QString& m) { logged << m; });
        } catch (const std::exception& e) {
            failure = e.what();
        }
        done = true;
    }();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_EQ(failure, "no browser");
    EXPECT_TRUE(logged.isEmpty());
}

TEST(ShippedArt, WindowIconHoldsEverySizeAndTheLogoStaysInsideItsCircle) {
    QImageReader icon(QStringLiteral(TESSARINE_SOURCE_DIR "/assets/veltorum_tessarine.ico"));
    QList<int> sizes;
    // Every frame of the .ico must decode and be square; the sorted list of widths must match
    // exactly, so an extra or missing size fails.
    for (int i = 0; i < icon.imageCount(); ++i) {
        ASSERT_TRUE(icon.jumpToImage(i));
        const QImage image = icon.read();
        ASSERT_FALSE(image.isNull()) << icon.errorString().toStdString();
        EXPECT_EQ(image.width(), image.height());
        sizes << image.width();
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{16, 32, 48, 256}));

    // The panel clips the logo to a circle: nothing of it may lie outside.
    const QImage logo(sourceAssets + QStringLiteral("/veltorum.png"));
    ASSERT_FALSE(logo.isNull());
    const QPointF centre(logo.width() / 2.0, logo.height() / 2.0);
    const double radius = logo.width() / 2.0;
    int inkOutside = 0;
    int inkInside = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            // Pixel centres at x + 0.5 and y + 0.5 are measured against a circle whose radius is
            // half the width, the same circle the badge clips to.
            const QPointF d = QPointF(x + 0.5, y + 0.5) - centre;
            const bool inside = d.x() * d.x() + d.y() * d.y() <= radius * radius;
            if (logo.pixelColor(x, y).alpha() > 0)
                ++(inside ? inkInside : inkOutside);
        }
    EXPECT_EQ(inkOutside, 0);
    // A guard against a logo that is empty or nearly transparent: more than a tenth of the pixels
    // must carry ink, for example over 1000 pixels of a 100 by 100 image.
    EXPECT_GT(inkInside, logo.width() * logo.height() / 10);
}

} // namespace
