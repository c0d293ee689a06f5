/*
 * Hands the keyboard to the view on three triggers, the view's Show event, each finished load and
 * the activation of the followed window, all through give.
 */
#include "site/page/keyboard_focus.h"

#include <QEvent>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

KeyboardFocus::KeyboardFocus(QWebEngineView* view)
    : QObject(view)
    , m_view(view)
    , m_window(view, this) {
    view->installEventFilter(this);
    connect(view, &QWebEngineView::loadFinished, this, &KeyboardFocus::give);
    // A page process that has gone takes its render widget with it; the next one gets the keys.
    connect(view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this] { QTimer::singleShot(0, this, &KeyboardFocus::give); });
    m_window.follow();
}

void KeyboardFocus::give() {
    // A hidden view is skipped; its Show event calls give again.
    if (!m_view->isVisible())
        return;
    const QWidget* holder = m_view->window()->focusWidget();
    // A hidden or disabled holder counts as none, so the view takes the keys from it.
    const bool elsewhere = holder && holder != m_view && !m_view->isAncestorOf(holder) &&
                           holder->isVisible() && holder->isEnabled();
    if (!elsewhere)
        m_view->setFocus(Qt::ActiveWindowFocusReason);
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::Show) {
        m_window.follow();
        give();
    } else if (watched == m_window.window() && event->type() == QEvent::WindowActivate) {
        give();
    }
    return QObject::eventFilter(watched, event);
}
