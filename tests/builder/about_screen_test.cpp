// The about popup opened from the builder screen's dots button, offscreen: where it opens, the
// appearance it takes, and the visit-site button with a launcher that cannot open the address.
#include "builder/about_panel_widget.h"
#include "builder/about_popup.h"
#include "builder/velto_web_view_builder.h"
#include "builder/velto_web_view_builder_state.h"
#include "toolkit/bottom_anchored_log_view.h"
#include "toolkit/icon_font.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
