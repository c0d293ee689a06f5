#pragma once

#include <QPointer>

class QObject;
class QWidget;

// The top-level window a widget is in, with an event filter kept on it: a widget is often made
// before it is put in its window, and may be moved to another, so its owner calls follow() when
// the widget shows or changes parent and the filter moves along to the window it is in now.
class FollowedWindow final {
public:
    FollowedWindow(QWidget* widget, QObject* filter);

    // Moves the filter from the window followed so far to the widget's window, when they differ.
    void follow();
    // The window followed, or null once it is gone.
    QWidget* window() const;

private:
    QWidget* m_widget;
    QObject* m_filter;
    QPointer<QWidget> m_window;
};
