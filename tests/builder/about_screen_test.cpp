// The about popup opened from the builder screen's dots button, offscreen: where it opens, the
// appearance it takes, the visit-site button with a launcher that cannot open the address, the
// focus ring its close button shows only when the keyboard opened it, and what closes it and
// what does not: another window becoming active leaves it open, and it moves with the builder.
#include "builder/about_panel_widget.h"
#include "builder/about_popup.h"
#include "builder/velto_web_view_builder.h"
#include "builder/velto_web_view_builder_state.h"
#include "builder/widgets/bottom_anchored_log_view.h"
#include "toolkit/icon_font.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class AboutScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(loadIconFont(TESSARINE_APP_DIR "/data/fonts/MaterialIcons-Regular.ttf"))
            << "build the tessarine_data target first";
    }
    void SetUp() override {
        BuilderServices services = BuilderServices::real();
        services.preferencesFile =
            m_folder.filePath(QStringLiteral("preferences.json")).toStdString();
        services.openUrl = [this](const QString& address) -> QCoro::Task<bool> {
            m_asked << address;
            co_return false;
        };
        m_window.resize(480, 760);
        m_state = VeltoWebViewBuilder(services).createState();
        m_state->initState();
        m_state->build();
        m_window.setCentralWidget(m_state->root());
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void TearDown() override {
        if (QWidget* open = AboutPopup::shown())
            open->close();
        delete m_window.takeCentralWidget();
        m_state.reset();
    }

    VeltoWebViewBuilderState& builder() { return static_cast<VeltoWebViewBuilderState&>(*m_state); }
    QWidget* child(const char* name) const {
        return m_state->root()->findChild<QWidget*>(QLatin1String(name));
    }
    AboutPopup* openAbout() {
        QTest::mouseClick(child("aboutButton"), Qt::LeftButton);
        auto* popup = AboutPopup::shown();
        EXPECT_TRUE(popup);
        if (popup) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
        }
        return popup;
    }

    QTemporaryDir m_folder;
    QStringList m_asked;
    QMainWindow m_window;
    std::unique_ptr<ScreenState> m_state;
};

TEST_F(AboutScreenTest, EachPressOnVisitSiteThatCannotOpenAppendsOneBulletLine) {
    QPointer<AboutPopup> popup = openAbout();
    ASSERT_TRUE(popup);
    auto* visit = popup->panel()->findChild<QPushButton*>(QStringLiteral("visitSite"));
    ASSERT_TRUE(visit);
    const QString line = QStringLiteral("• ❌ تعذر فتح الموقع حالياً.\n");
    for (int presses = 1; presses <= 3; ++presses) {
        QTest::mouseClick(visit, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return builder().record().logText == line.repeated(presses); }, 2000))
            << builder().record().logText.toStdString();
        EXPECT_TRUE(popup && popup->isVisible()) << "the popup stays open";
    }
    EXPECT_EQ(m_asked, QStringList(3, makerSiteAddress()));
    // Shown in the log panel beside the open popup.
    auto* log = m_state->root()->findChild<BottomAnchoredLogView*>(QStringLiteral("logView"));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->text(), line.repeated(3));
}

TEST_F(AboutScreenTest, OpensUnderTheDotsInTheAppearanceOfTheMoment) {
    QWidget* dots = child("aboutButton");
    for (const bool isDark : {false, true, false}) {
        SCOPED_TRACE(isDark ? "dark" : "light");
        builder().setState([&] { builder().record().isDark = isDark; });
        QPointer<AboutPopup> popup = openAbout();
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->pos(), dots->mapToGlobal(QPoint(0, 50)));
        const QImage image = popup->grab().toImage();
        EXPECT_EQ(image.pixelColor(image.width() / 2, 2),
                  isDark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
        popup->close();
        QTest::qWait(10);
        EXPECT_FALSE(popup) << "each opening builds its own panel";
    }
}

// The pixels of the close button drawn in the link blue of its focus ring.
int ringPixels(AboutPopup* popup) {
    auto* close = popup->panel()->findChild<QToolButton*>(QStringLiteral("close"));
    const QImage image = close->grab().toImage();
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue +=
                std::abs(c.red() - 0x19) + std::abs(c.green() - 0x76) + std::abs(c.blue() - 0xD2) <
                40;
        }
    return blue;
}

TEST_F(AboutScreenTest, TheCloseButtonShowsAFocusRingOnlyWhenTheFocusCameByTheKeyboard) {
    auto* dots = child("aboutButton");
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));

    // Opened by a click: the close button has the focus, and no ring.
    QPointer<AboutPopup> popup = openAbout();
    ASSERT_TRUE(popup);
    auto* close = popup->panel()->findChild<QToolButton*>(QStringLiteral("close"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return close->hasFocus(); }, 2000));
    EXPECT_EQ(ringPixels(popup), 0);
    // Tab there and back: now the keyboard brought it, and the ring shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(close->hasFocus());
    EXPECT_GT(ringPixels(popup), close->width() + close->height()) << "a ring round the button";
    QTest::keyClick(close, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup; }, 2000));

    // Opened from the keyboard (Tab to the dots, Space): the ring shows at once.
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    child("themeToggle")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dots);
    QTest::keyClick(dots, Qt::Key_Space);
    popup = AboutPopup::shown();
    ASSERT_TRUE(popup);
    close = popup->panel()->findChild<QToolButton*>(QStringLiteral("close"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return close->hasFocus(); }, 2000));
    EXPECT_GT(ringPixels(popup), close->width() + close->height());
}

TEST_F(AboutScreenTest, StaysOpenWhileAnotherWindowIsActiveMovesWithTheBuilderAndEscapeCloses) {
    QPointer<AboutPopup> popup = openAbout();
    ASSERT_TRUE(popup);
    const QPoint offset = popup->pos() - m_window.pos();

    // Another window becomes active (the browser the visit button opened, say) and is tapped.
    QWidget other;
    other.setGeometry(m_window.geometry().translated(m_window.width() + 40, 0));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_TRUE(popup && popup->isVisible()) << "another window's activity leaves it open";

    // The builder's window moves: the popup keeps its place on it.
    m_window.move(m_window.pos() + QPoint(60, 35));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->pos() - m_window.pos() == offset; }, 2000))
        << popup->pos().x() << "," << popup->pos().y();

    // Back in the builder, whose window has the keyboard now, Escape closes it.
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    ASSERT_TRUE(popup && popup->isVisible());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->window() == &m_window);
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup; }, 2000));
}

} // namespace
