#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QUrl>

class QDialog;
class QWidget;
class ScriptQuestion;

// The dialogs of a page's alert(), confirm() and prompt(), and its beforeunload question, in the
// program's own words, each answered when the person answers (nothing waits meanwhile). A page
// that opens them one after another (a loop on alert()) is offered, from its second dialog within
// a few seconds, a way to stop them: once the user ticks it, further dialogs of that document are
// answered at once as if cancelled, until the page loads a new document.
class ScriptDialogs final {
public:
    // A dialog that opens within this time after the previous one was answered offers to stop.
    static constexpr int repeatWindowMs = 5000;

    // pageWidget is disabled while a dialog is up, and its window parents the dialog.
    explicit ScriptDialogs(QWidget* pageWidget);
    // A dialog still up goes with the page, answered no.
    ~ScriptDialogs();
    ScriptDialogs(const ScriptDialogs&) = delete;
    ScriptDialogs& operator=(const ScriptDialogs&) = delete;

    // Shows the question's dialog and answers the question when the person does. A question
    // while another is up is answered at once as cancelled; so is a script's dialog after the user
    // stopped them. The beforeunload question is always shown (staying must stay the user's
    // choice, and so must leaving); Enter leaves.
    void ask(ScriptQuestion* question);

    // A new document: its dialogs are shown again.
    void reset();

    bool isAsking() const;
    // Answers the dialog that is up as cancelled.
    void cancel();

    static QString heading(const QUrl& origin);
    static QString stopText();

private:
    QDialog* leaveDialog(const ScriptQuestion& question) const;
    QDialog* scriptDialog(const ScriptQuestion& question, bool offerStop) const;

    QPointer<QWidget> m_pageWidget;
    QPointer<QDialog> m_open;
    QElapsedTimer m_sinceLastAnswer;
    bool m_stopped = false;
};
