/*
 * Builds the about popup's content, a fixed-width column with a header, a divider, a logo, text
 * lines and a visit-site button, in the colours of the appearance given at construction. Its
 * buttons only emit closeRequested and visitSiteRequested, and the popup acts on them. An event
 * filter on the two buttons makes Enter press them. It also sets the focusRing property that their
 * style sheets draw from, following the FocusRing state kept for each button. Mouse presses on the
 * panel itself are swallowed so they never reach the menu holding it.
 */
#include "builder/about_panel_widget.h"

#include "builder/about_colours.h"
#include "builder/logo_badge.h"
#include "toolkit/icon_font.h"

#include <QDir>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// brandBlue colours the info icon and the brand line; visitSiteBlue colours the focus rings, the
// globe icon and the button text.
const QColor brandBlue(0x21, 0x96, 0xF3);
const QColor visitSiteBlue(0x19, 0x76, 0xD2);
constexpr int infoIconSize = 24;
constexpr int closeIconSize = 20;
constexpr int globeIconSize = 18;
// The dynamic property the buttons' style sheets draw the focus ring by.
constexpr char ringProperty[] = "focusRing";

// Starts from the application's default font and changes only its pixel size and weight.
QFont fontOfSize(int pixelSize, bool bold = false) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Alpha goes out as 0–255, which style sheets accept: fromRgba(0x1A2196F3) gives "rgba(33, 150,
// 243, 26)".
QString cssColour(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// The colour is set through the palette, not a style sheet. Word wrap lets long lines break within
// the panel's fixed width.
QLabel* centredLabel(const QString& objectName, const QString& text, const QFont& font,
                     const QColor& colour) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

AboutPanelWidget::AboutPanelWidget(bool isDark, const QString& assetFolder, QWidget* parent)
    : QWidget(parent) {
    const AboutColours colours = AboutColours::forAppearance(isDark);
    // The fixed width gives the word-wrapped labels a width to compute their heights from.
    setFixedWidth(panelWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 4);
    auto* info = new QLabel;
    info->setObjectName(QStringLiteral("info"));
    info->setAccessibleName(QStringLiteral("معلومات"));
    // Drawn at the device pixel ratio the widget has when it is built.
    info->setPixmap(iconPixmap(MaterialIcon::Info, infoIconSize, brandBlue, devicePixelRatioF()));
    header->addWidget(info);
    header->addStretch();
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("close"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::StrongFocus);
    close->setAccessibleName(QStringLiteral("إغلاق"));
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(iconIcon(MaterialIcon::Close, closeIconSize, colours.closeIcon));
    close->setIconSize(QSize(closeIconSize, closeIconSize));
    // A ring in the link blue shows the keyboard focus; it takes no room of its own.
    close->setStyleSheet(QStringLiteral("QToolButton { border: 2px solid transparent;"
                                        " border-radius: 6px; padding: 0px; }"
                                        "QToolButton[focusRing=\"true\"] { border-color: %1; }")
                             .arg(cssColour(visitSiteBlue)));
    // Only forwarded; the panel closes nothing itself.
    connect(close, &QToolButton::clicked, this, &AboutPanelWidget::closeRequested);
    m_close = close;
    header->addWidget(close);
    column->addLayout(header);

    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    // The one-pixel line shows only because the background is filled from the palette's Window
    // colour.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, colours.divider);
    divider->setPalette(dividerPalette);
    column->addWidget(divider);
    column->addSpacing(10);

    auto* logo = new LogoBadge(QDir(assetFolder).filePath(QStringLiteral("veltorum.png")));
    logo->setObjectName(QStringLiteral("logo"));
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(15);

    column->addWidget(centredLabel(QStringLiteral("maker"),
                                   QStringLiteral("تم صنع هذا التطبيق بواسطة"), fontOfSize(12),
                                   colours.makerLine));
    column->addWidget(centredLabel(QStringLiteral("brand"), QStringLiteral("Veltorum - فلتوروم"),
                                   fontOfSize(16, true), brandBlue));
    column->addSpacing(15);

    // Rich text only for the line height; the words themselves are plain.
    const QString description =
        QStringLiteral("تحويل المواقع إلى برامج سطح مكتب بكل سهولة لتعزيز تجربة المستخدم.");
    auto* descriptionLabel =
        centredLabel(QStringLiteral("description"),
                     QStringLiteral("<p align=\"center\" style=\"line-height: 150%\">%1</p>")
                         .arg(description.toHtmlEscaped()),
                     fontOfSize(11), colours.description);
    descriptionLabel->setTextFormat(Qt::RichText);
    // The plain words, so the accessible name carries no markup.
    descriptionLabel->setAccessibleName(description);
    column->addWidget(descriptionLabel);
    column->addSpacing(20);

    auto* visitSite = new QPushButton(QStringLiteral("زيارة موقعنا الرسمي"));
    visitSite->setObjectName(QStringLiteral("visitSite"));
    visitSite->setCursor(Qt::PointingHandCursor);
    visitSite->setFocusPolicy(Qt::StrongFocus);
    visitSite->setFont(fontOfSize(13, true));
    visitSite->setIcon(iconIcon(MaterialIcon::Language, globeIconSize, visitSiteBlue));
    visitSite->setIconSize(QSize(globeIconSize, globeIconSize));
    // %2 is both the text colour and the ring colour; %3 is the fill darkened by 10 %
    // (darker(110)) while pressed.
    visitSite->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2;"
                                            " border: 2px solid transparent; border-radius: 10px;"
                                            " padding: 8px 10px; font-weight: bold; }"
                                            "QPushButton[focusRing=\"true\"] { border-color: %2; }"
                                            "QPushButton:pressed { background-color: %3; }")
                                 .arg(cssColour(colours.visitSiteFill), cssColour(visitSiteBlue),
                                      cssColour(colours.visitSiteFill.darker(110))));
    connect(visitSite, &QPushButton::clicked, this, &AboutPanelWidget::visitSiteRequested);
    m_visitSite = visitSite;
    // Only these two buttons are watched; eventFilter passes events for anything else straight on.
    for (QAbstractButton* button : {m_close, m_visitSite})
        button->installEventFilter(this);
    column->addWidget(visitSite);
    column->addSpacing(10);
}

void AboutPanelWidget::focusFirstButton(Qt::FocusReason reason) {
    // The popup's window may become active only after this, when the button's focus comes with
    // the window's activation: the ring takes how it came from here.
    const QFocusEvent came(QEvent::FocusIn, reason);
    // The ring learns the reason before setFocus, so a focus-in that arrives later with the
    // window's activation is still judged by this reason.
    m_closeRing.focusIn(&came);
    m_close->setFocus(reason);
}

FocusRing& AboutPanelWidget::ringOf(const QAbstractButton* button) {
    // Any button other than close maps to the visit-site ring, so callers must pass one of the two
    // buttons.
    return button == m_close ? m_closeRing : m_visitSiteRing;
}

void AboutPanelWidget::showRing(QAbstractButton* button, bool shown) {
    // Skips repolishing when nothing changes. Otherwise unpolish and polish are needed, because
    // style sheets do not re-evaluate property selectors by themselves.
    if (button->property(ringProperty).toBool() == shown)
        return;
    button->setProperty(ringProperty, shown);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

// Enter and keypad Enter press the focused button, as Space does. The ring follows the focus and
// how it came.
bool AboutPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || (button != m_close && button != m_visitSite))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consuming Enter keeps it from reaching anything else. Space is already handled by
            // the button itself.
            button->click();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // FocusRing decides from how the focus came: a click's focus shows no ring.
        ringOf(button).focusIn(static_cast<QFocusEvent*>(event));
        showRing(button, ringOf(button).isShown(button));
        break;
    case QEvent::FocusOut:
        showRing(button, false);
        break;
    case QEvent::MouseButtonPress:
        // A press hides the ring and is recorded, so the focus it brings stays without a ring.
        ringOf(button).pointerPressed();
        showRing(button, false);
        break;
    default:
        break;
    }
    // The events handled above still reach the button, so focus and clicks work as usual.
    return QWidget::eventFilter(watched, event);
}

// The panel is the popup's one entry, and it is not selectable: a press on its text, its logo or
// its empty space must not reach the menu, which would take it as choosing the entry and close.
void AboutPanelWidget::mousePressEvent(QMouseEvent* event) {
    // Accepting stops the press from reaching the menu around the panel.
    event->accept();
}

void AboutPanelWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Accepted for the same reason as the press.
    event->accept();
}

void AboutPanelWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Accepted for the same reason as the press.
    event->accept();
}
