#pragma once

#include "toolkit/followed_window.h"

#include <QObject>

class QWebEngineView;

// Gives the page the keyboard when its window shows, after every load and whenever its window is
// activated again, as a browser does: typing and the page's keys work without a click first.
// A field of the program's own that has the keyboard in that window (the find bar) keeps it.
// Lives as the view's child.
class KeyboardFocus final : public QObject {
    Q_OBJECT
public:
    explicit KeyboardFocus(QWebEngineView* view);

    // Gives the view the keyboard unless another of the window's widgets holds it.
    void give();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWebEngineView* m_view;
    FollowedWindow m_window;
};
