/*
 * Keeps the area's window in full screen for either of two holders, F11 (m_byKey) or a page
 * element (m_pageElement), and gives back its earlier state once neither holds it. toggle and
 * onRequested set the flags and call enter, which makes the window full screen and shows the hint;
 * leave and the page's exit request lead to restore. The Esc shortcut is enabled only between
 * enter and restore. The event filter keeps the hint centred and notices a full screen ended by
 * the window manager, while m_changing marks the state changes made here.
 */
#include "site/page/full_screen.h"

#include "site/page/page_keys.h"

#include <QEvent>
#include <QLabel>
#include <QShortcut>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWidget>
#include <QWindowStateChangeEvent>

FullScreen::FullScreen(QWebEnginePage* page, QWidget* area)
    : QObject(page)
    , m_page(page)
    , m_area(area) {
    connect(page, &QWebEnginePage::fullScreenRequested, this, &FullScreen::onRequested);
    PageKeys::of(area)->bind({QKeySequence(Qt::Key_F11)}, this, [this] { toggle(); });
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), area);
    // Esc works wherever focus is inside the area, the view included, and as a shortcut it runs
    // before the page sees the key.
    m_escape->setContext(Qt::WidgetWithChildrenShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &FullScreen::leave);
    m_hintTime.setSingleShot(true);
    m_hintTime.setInterval(hintShownMs);
    connect(&m_hintTime, &QTimer::timeout, this, [this] {
        if (m_hint)
            m_hint->hide();
    });
}

QString FullScreen::hintText() {
    return QStringLiteral("اضغط Esc للخروج من ملء الشاشة");
}

QLabel* FullScreen::hint() const {
    return m_hint;
}

void FullScreen::toggle() {
    // F11 while either holder keeps the window full screen leaves both, a video's full screen
    // included.
    if (m_byKey || m_pageElement) {
        leave();
        return;
    }
    m_byKey = true;
    enter();
}

void FullScreen::leave() {
    m_byKey = false;
    // The page is asked to exit; its fullScreenRequested with toggleOn false then reaches
    // onRequested, which restores because m_byKey is already false.
    if (m_pageElement)
        m_page->triggerAction(QWebEnginePage::ExitFullScreen); // restored once the page has left
    else
        restore();
}

void FullScreen::onRequested(QWebEngineFullScreenRequest request) {
    // Every request is accepted.
    request.accept();
    m_pageElement = request.toggleOn();
    if (m_pageElement)
        enter();
    else if (!m_byKey)
        restore();
}

void FullScreen::enter() {
    if (!m_area)
        return;
    QWidget* window = m_area->window();
    // The area may sit in another window than last time; the filter moves to the current one.
    if (m_window != window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        window->installEventFilter(this);
    }
    if (!window->isFullScreen()) {
        // Recorded only when entering from a normal window, so a second enter (F11, then a video)
        // keeps the earlier state.
        m_wasMaximized = window->isMaximized();
        m_changing = true;
        window->showFullScreen();
        m_changing = false;
    }
    m_escape->setEnabled(true);
    showHint();
}

void FullScreen::restore() {
    m_escape->setEnabled(false);
    m_hintTime.stop();
    if (m_hint)
        m_hint->hide();
    // A window already out of full screen, for example taken out by the window manager, is left as
    // it is.
    if (!m_window || !m_window->isFullScreen())
        return;
    m_changing = true;
    if (m_wasMaximized)
        m_window->showMaximized();
    else
        m_window->showNormal();
    m_changing = false;
}

void FullScreen::showHint() {
    if (!m_hint) {
        // Made on the first full screen, as a child of the area so it shows over the page.
        m_hint = new QLabel(hintText(), m_area);
        m_hint->setObjectName(QStringLiteral("fullScreenHint"));
        m_hint->setAccessibleName(hintText());
        // Clicks pass through the hint to the page below.
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hint->setAttribute(Qt::WA_StyledBackground);
        m_hint->setStyleSheet(
            QStringLiteral("#fullScreenHint { background: rgba(32, 33, 36, 220); color: white; "
                           "border-radius: 8px; padding: 10px 18px; font-size: 15px; }"));
        m_area->installEventFilter(this); // to stay centred as the area takes the screen
    }
    placeHint();
    m_hint->show();
    m_hint->raise();
    m_hintTime.start();
}

void FullScreen::placeHint() {
    m_hint->adjustSize();
    // For example, an area 1920 wide and a hint 300 wide give x = 810, 24 pixels from the top.
    m_hint->move((m_area->width() - m_hint->width()) / 2, 24);
}

bool FullScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize && m_hint && m_hint->isVisible()) {
        placeHint();
    } else if (watched == m_window && event->type() == QEvent::WindowStateChange && !m_changing &&
               static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(
                   Qt::WindowFullScreen) &&
               !m_window->isFullScreen() && (m_byKey || m_pageElement)) {
        // The window manager took the window out of full screen: the page leaves it too.
        m_byKey = false;
        // Both flags end up cleared; the page's own exit request then reaches onRequested, whose
        // restore finds the window no longer full screen and stops after hiding the hint.
        m_escape->setEnabled(false);
        if (m_hint)
            m_hint->hide();
        if (m_pageElement)
            m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    }
    return QObject::eventFilter(watched, event);
}
