#include "builder/widgets/bottom_anchored_log_view.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

QString lines(int from, int to) {
    QString text;
    for (int i = from; i <= to; ++i)
        text += QStringLiteral("• line %1\n").arg(i);
    return text;
}

class LogView : public ::testing::Test {
protected:
    void SetUp() override {
        QFont font(QStringLiteral("monospace"));
        font.setPixelSize(10);
        m_view.setTextFont(font, 2.0); // 20 pixels a line
        m_view.setPadding(10);
        m_view.resize(300, 220); // room for 10 lines between the paddings
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    qreal bottomGap() const { return m_view.viewport()->height() - m_view.textRect().bottom(); }

    BottomAnchoredLogView m_view;
};

TEST_F(LogView, ShortTextSitsOnTheBottomEdge) {
    EXPECT_TRUE(m_view.textRect().isEmpty());
    m_view.setText(lines(1, 3));
    EXPECT_NEAR(m_view.textRect().height(), 3 * 20, 0.5); // the last line feed opens no line
    EXPECT_NEAR(bottomGap(), 10, 0.5);
    EXPECT_EQ(m_view.verticalScrollBar()->maximum(), 0);
}

TEST_F(LogView, TallTextShowsItsEndAndAppendedLinesStayInView) {
    m_view.setText(lines(1, 30));
    EXPECT_TRUE(m_view.isAtOrigin());
    EXPECT_NEAR(bottomGap(), 10, 0.5);
    EXPECT_LT(m_view.textRect().top(), 0);

    m_view.setText(lines(1, 31));
    EXPECT_TRUE(m_view.isAtOrigin());
    EXPECT_NEAR(bottomGap(), 10, 0.5);

    // Resizing while at the origin keeps the end in view.
    m_view.resize(300, 160);
    QTest::qWait(10);
    EXPECT_NEAR(bottomGap(), 10, 0.5);
}

TEST_F(LogView, ScrolledUpIsNotYankedBackByNewLines) {
    m_view.setText(lines(1, 30));
    QScrollBar* bar = m_view.verticalScrollBar();
    bar->setValue(0); // the user scrolls up to the first line
    const qreal firstLineTop = m_view.textRect().top();
    EXPECT_NEAR(firstLineTop, 10, 0.5);

    m_view.setText(lines(1, 35));
    EXPECT_FALSE(m_view.isAtOrigin());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NEAR(m_view.textRect().top(), firstLineTop, 0.5);

    // Scrolling back down to the end rests at the origin again.
    bar->setValue(bar->maximum());
    m_view.setText(lines(1, 36));
    EXPECT_TRUE(m_view.isAtOrigin());
    EXPECT_NEAR(bottomGap(), 10, 0.5);
}

TEST_F(LogView, WheelScrollsUpThroughEarlierLines) {
    m_view.setText(lines(1, 30));
    const int before = m_view.verticalScrollBar()->value();
    QWheelEvent wheel(QPointF(50, 50), m_view.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view.viewport(), &wheel);
    EXPECT_LT(m_view.verticalScrollBar()->value(), before);
    EXPECT_FALSE(m_view.isAtOrigin());
}

// The ink of an image, split into runs of columns with blank columns between them, left to right.
std::vector<QRect> inkRuns(const QImage& image) {
    const QRgb blank = image.pixel(0, 0);
    std::vector<QRect> runs;
    int blankColumns = 0;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != blank) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        if (top < 0) {
            ++blankColumns;
            continue;
        }
        const QRect column(x, top, 1, bottom - top + 1);
        if (runs.empty() || blankColumns >= 3)
            runs.push_back(column);
        else
            runs.back() |= column;
        blankColumns = 0;
    }
    return runs;
}

TEST_F(LogView, RightToLeftLinesAndPlaceholderStartAtTheRight) {
    QFont font(QStringLiteral("monospace"));
    font.setPixelSize(24);
    m_view.setTextFont(font, 1.6);
    m_view.setFont(font);
    m_view.setTextColor(Qt::black);
    m_view.setLayoutDirection(Qt::RightToLeft);
    // A bullet, a blank and one joined Arabic word: the small round bullet must be the rightmost
    // ink, the tall word to its left.
    const QString line = QStringLiteral("• سجل");
    for (const bool placeholder : {false, true}) {
        m_view.setText(placeholder ? QString() : line + QLatin1Char('\n'));
        m_view.setPlaceholderText(placeholder ? line : QString());
        const std::vector<QRect> runs = inkRuns(m_view.viewport()->grab().toImage());
        ASSERT_GE(runs.size(), 2u) << "placeholder " << placeholder;
        const QRect bullet = runs.back();
        EXPECT_LE(bullet.width(), 12) << "placeholder " << placeholder;
        EXPECT_LE(bullet.height(), 12) << "placeholder " << placeholder;
        EXPECT_GT(runs.front().height(), 2 * bullet.height()) << "placeholder " << placeholder;
        // Still centred: about as much room on either side of the line.
        const int left = runs.front().left();
        const int right = m_view.viewport()->width() - 1 - bullet.right();
        EXPECT_NEAR(left, right, 6) << "placeholder " << placeholder;
    }
}

} // namespace
