/*
 * Keeps one event filter on whichever top-level window a widget is in now, moving it across when
 * follow() finds a different window.
 */
#include "toolkit/followed_window.h"

#include <QWidget>

FollowedWindow::FollowedWindow(QWidget* widget, QObject* filter)
    : m_widget(widget)
    , m_filter(filter) {}

void FollowedWindow::follow() {
    QWidget* window = m_widget->window();
    if (window == m_window)
        return;
    // A window already destroyed reads as null through QPointer, so no removal is tried on it.
    if (m_window)
        m_window->removeEventFilter(m_filter);
    m_window = window;
    m_window->installEventFilter(m_filter);
}

QWidget* FollowedWindow::window() const {
    return m_window;
}
