#pragma once

#include "toolkit/followed_window.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QMessageBox;
class QWidget;
class EnginePage;

// Every way of closing a page's window (its close button, the window manager, Ctrl+W; Ctrl+Q
// closes the program's main window) first lets the page run its beforeunload handler: the
// engine asks the page (QWebEnginePage::RequestClose), the page may put its leave question, and
// the window closes once the page agrees. Staying keeps the window and the work.
//
// Closing stays always possible: a close asked again while the page has not agreed yet, or while
// one of the page's dialogs is up (a page that loops on alert()), closes at once; a page that does
// not answer within a few seconds leaves the user the choice to wait or to close. The session's
// end (SIGTERM, logout) quits without a close and never asks. Lives as the view's child.
class CloseGuard final : public QObject {
    Q_OBJECT
public:
    static constexpr int answerWithinMs = 4000;

    // Guards the window view is in, whichever it is once shown. Ctrl+Q closes the top window of
    // the program (the one a pop-up was opened from).
    CloseGuard(QWidget* view, EnginePage* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeNow();
    void onNoAnswer();

    QWidget* m_view;
    FollowedWindow m_window;
    EnginePage* m_page;
    QTimer m_deadline;
    QPointer<QMessageBox> m_question;
    bool m_allowed = false;    // the next close goes through
    bool m_waiting = false;    // the page has been asked and has not agreed yet
    bool m_leaveAsked = false; // the page's leave question is up
};
