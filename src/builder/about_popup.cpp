#include "builder/about_popup.h"

#include "core/install_layout.h"
#include "builder/about_colours.h"
#include "builder/about_panel_widget.h"
#include "platform/executable_path.h"

#include <QApplication>
#include <QBitmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int horizontalPadding = 15;
constexpr int verticalPadding = 8;

} // namespace

QString AboutPopup::defaultAssetFolder() {
    return QString::fromStdString(
        layout::ProgramFolder(platform::executablePath()).assetPath("assets"));
}

AboutPopup::AboutPopup(bool isDark, std::function<void()> visitSite, const QString& assetFolder,
                       QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_surface(AboutColours::forAppearance(isDark).surface)
    , m_panel(new AboutPanelWidget(isDark, assetFolder)) {
    // Explicit, so that a right-to-left window under it does not turn it round.
    setLayoutDirection(Qt::LeftToRight);
    // The rounded corners are painted; what lies outside them shows the window below.
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("حول البرنامج"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding,
                               verticalPadding);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(m_panel);
    qApp->installEventFilter(this);

    connect(m_panel, &AboutPanelWidget::closeRequested, this, &QWidget::close);
    connect(m_panel, &AboutPanelWidget::visitSiteRequested, this,
            [visitSite = std::move(visitSite)] {
                if (visitSite)
                    visitSite();
            });
}

AboutPopup* AboutPopup::shown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<AboutPopup*>(window); popup && popup->isVisible())
            return popup;
    return nullptr;
}

AboutPanelWidget* AboutPopup::panel() const {
    return m_panel;
}

QPoint AboutPopup::placementBelow(const QWidget* anchor) const {
    QPoint at = anchor->mapToGlobal(QPoint(0, offsetBelowAnchor));
    const QWidget* window = anchor->window();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QSize size = sizeHint();
    at.setX(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    return at;
}

void AboutPopup::openBelow(QWidget* anchor, Qt::FocusReason reason) {
    m_anchor = anchor;
    adjustSize();
    popup(placementBelow(anchor), reason);
}

void AboutPopup::popup(const QPoint& at, Qt::FocusReason reason) {
    adjustSize();
    move(at);
    show();
    activateWindow();
    m_panel->focusFirstButton(reason);
}

const QWidget* AboutPopup::ownerWindow() const {
    if (m_anchor)
        return m_anchor->window();
    return parentWidget() ? parentWidget()->window() : nullptr;
}

bool AboutPopup::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!isVisible() && !(type == QEvent::MouseButtonRelease && m_swallowRelease))
        return false;
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
        // The builder's window moved or changed its size: the popup keeps its place on it.
        if (m_anchor && watched == m_anchor->window())
            move(placementBelow(m_anchor));
        return false;
    case QEvent::KeyPress:
        return closesOnKey(watched, event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return closesOnPress(watched, event);
    default:
        return false;
    }
}

// Escape in the builder's window, which has the keyboard once it is active again, closes the
// popup as Escape in the popup does.
bool AboutPopup::closesOnKey(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != ownerWindow() ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

// A press outside the popup in the builder's window closes it and goes no further, as with a
// menu; so does its release. Presses in any other window leave it open.
bool AboutPopup::closesOnPress(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease && m_swallowRelease) {
        m_swallowRelease = false;
        return true;
    }
    if (type == QEvent::MouseButtonRelease)
        return false;
    const QWindow* window = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(watched))
        window = widget->window()->windowHandle();
    else
        window = qobject_cast<QWindow*>(watched);
    const QWidget* owner = ownerWindow();
    if (!window || !owner || window != owner->windowHandle())
        return false;
    m_swallowRelease = true;
    close();
    return true;
}

void AboutPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_surface);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

// The arrows move between the two buttons as Tab does; Escape closes (the popup's own rule).
// Enter on the panel itself chooses nothing; on a focused button it presses it.
void AboutPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        focusNextChild();
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
        focusPreviousChild();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        event->accept();
        return;
    case Qt::Key_Escape:
        close();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// An X11 desktop without a compositing manager shows the transparent corners black; there the
// corners are cut off with a mask instead (a little less smooth). Elsewhere the translucent
// window alone gives smooth corners.
void AboutPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QBitmap shape(size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.end();
    setMask(shape);
}

QString makerSiteAddress() {
    return QStringLiteral(TESSARINE_MAKER_URL);
}
