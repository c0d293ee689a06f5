#include "site/capture/capture_bar.h"

#include "site/permissions/permission_prompt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

CaptureBar* CaptureBar::follow(QWebEnginePage* page, PermissionPrompt* prompt, QWidget* area) {
    auto* bar = new CaptureBar(page, area);
    connect(prompt, &PermissionPrompt::granted, bar->m_captures,
            [captures = bar->m_captures](const QUrl&, QWebEnginePage::Feature feature) {
                captures->granted(feature);
            });
    return bar;
}

CaptureBar::CaptureBar(QWebEnginePage* page, QWidget* area)
    : QWidget(area)
    , m_captures(new PageCaptures(page)) {
    setObjectName(QStringLiteral("captureBar"));
    setLayoutDirection(Qt::RightToLeft);
    // A strong colour, apart from the page's own: capture is what a person must not miss.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#captureBar { background: #8a1c1c; border-bottom-left-radius: 8px; "
                       "border-bottom-right-radius: 8px; } #captureBar QLabel { color: white; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 8, 6);
    layout->setSpacing(12);
    m_label = new QLabel(this);
    m_stop = new QPushButton(QStringLiteral("إيقاف المشاركة"), this);
    m_stop->setCursor(Qt::PointingHandCursor);
    m_stop->setFocusPolicy(Qt::TabFocus); // the page keeps the keyboard
    layout->addWidget(m_label);
    layout->addWidget(m_stop);
    hide();
    area->installEventFilter(this); // to stay at the middle of the top edge when resized

    connect(m_stop, &QPushButton::clicked, m_captures, &PageCaptures::stopAll);
    connect(m_captures, &PageCaptures::liveChanged, this, &CaptureBar::onLiveChanged);
}

QString CaptureBar::text(PageCaptures::Kinds live) {
    QStringList shared;
    if (live.testFlag(PageCaptures::Kind::Screen))
        shared << QStringLiteral("شاشتك");
    if (live.testFlag(PageCaptures::Kind::Camera))
        shared << QStringLiteral("الكاميرا");
    if (live.testFlag(PageCaptures::Kind::Microphone))
        shared << QStringLiteral("الميكروفون");
    return QStringLiteral("يُشارَك الآن: ") + shared.join(QStringLiteral(" و"));
}

QLabel* CaptureBar::label() const {
    return m_label;
}

QPushButton* CaptureBar::stopButton() const {
    return m_stop;
}

PageCaptures* CaptureBar::captures() const {
    return m_captures;
}

void CaptureBar::onLiveChanged(PageCaptures::Kinds live) {
    if (!live) {
        hide();
        return;
    }
    m_label->setText(text(live));
    place();
    show();
    raise();
}

void CaptureBar::place() {
    adjustSize();
    const QWidget* area = parentWidget();
    move(std::max(0, (area->width() - width()) / 2), 0);
}

bool CaptureBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}
