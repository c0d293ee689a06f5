/*
 * Lays out and paints a fixed-height top bar: a leading widget at the start edge, trailing widgets
 * stacked inward from the end edge, and a title label centred over the whole bar. Every change of
 * content, size or layout direction runs layoutBar. It places each child in left-to-right terms
 * and mirrors it with QStyle::visualRect, so a right-to-left bar needs no separate path.
 */
#include "builder/widgets/app_bar.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kHeight = 56;
constexpr int kEdge = 4;
} // namespace

AppBar::AppBar(QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(this)) {
    // Fixed vertically, because both size hints report kHeight (56) as the height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = m_title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
    m_title->setAlignment(Qt::AlignCenter);
    // Passes the current background back in, so only the title's colour changes: white text on the
    // default blue.
    setColors(m_background, Qt::white);
}

void AppBar::setLeading(QWidget* widget) {
    m_leading = widget;
    widget->setParent(this);
    widget->show();
    layoutBar();
}

void AppBar::addTrailing(QWidget* widget) {
    m_trailing.append(widget);
    widget->setParent(this);
    widget->show();
    layoutBar();
}

void AppBar::setTitle(const QString& title) {
    m_title->setText(title);
    layoutBar();
}

QLabel* AppBar::titleLabel() const {
    return m_title;
}

void AppBar::setColors(const QColor& background, const QColor& foreground) {
    m_background = background;
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, foreground);
    m_title->setPalette(palette);
    update();
}

QColor AppBar::backgroundColor() const {
    return m_background;
}

QSize AppBar::sizeHint() const {
    return {400, kHeight};
}

QSize AppBar::minimumSizeHint() const {
    return {0, kHeight};
}

void AppBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), m_background);
}

void AppBar::resizeEvent(QResizeEvent*) {
    layoutBar();
}

void AppBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutBar();
    QWidget::changeEvent(event);
}

void AppBar::layoutBar() {
    const Qt::LayoutDirection direction = layoutDirection();
    int startUsed = kEdge;
    if (m_leading) {
        const QSize s = m_leading->sizeHint();
        const QRect logical(startUsed, (height() - s.height()) / 2, s.width(), s.height());
        m_leading->setGeometry(QStyle::visualRect(direction, rect(), logical));
        startUsed += s.width();
    }
    int endUsed = kEdge;
    // The first trailing widget added sits nearest the end edge, and each later one is placed
    // further inward; destroyed widgets are skipped through their null QPointer.
    for (const QPointer<QWidget>& w : m_trailing) {
        if (!w)
            continue;
        const QSize s = w->sizeHint();
        endUsed += s.width();
        const QRect logical(width() - endUsed, (height() - s.height()) / 2, s.width(), s.height());
        w->setGeometry(QStyle::visualRect(direction, rect(), logical));
    }
    // Centred over the whole bar, narrowed evenly so it never runs under the controls.
    const int side = qMax(startUsed, endUsed) + 8;
    // Example: width 400, a 48-wide leading control (startUsed 52) and two 40-wide trailing ones
    // (endUsed 84) give side 92, so the title spans 92 to 308.
    m_title->setGeometry(side, 0, qMax(0, width() - 2 * side), height());
}
