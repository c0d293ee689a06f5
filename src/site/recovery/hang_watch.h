#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class PageRecovery;
class QMessageBox;
class QWebEngineView;

// Notices a page that no longer answers (a script that never ends) while the user acts on it:
// each key or click on the page asks the page a trivial question; when no answer has come a few
// seconds later, the user is asked whether to wait or to reload, and reload ends the page's process
// and loads the page's own address. A page busy with one of its own dialogs, or already stopped,
// is not asked. Lives as the view's child.
class HangWatch final : public QObject {
    Q_OBJECT
public:
    // How long a page may take to answer while the user acts before they are asked.
    static constexpr int answerWithinMs = 4000;

    // isShowingDialog: whether the page waits for one of its dialogs (alert, a sign-in), which
    // holds its script, and so its answer, by design.
    HangWatch(QWebEngineView* view, PageRecovery* recovery, std::function<bool()> isShowingDialog);

    // Asks the page for an answer unless a question is under way; for the user's actions and for
    // a close request.
    void check();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onAnswer(unsigned int question);
    void onNoAnswer();
    void forget();

    QWebEngineView* m_view;
    QPointer<PageRecovery> m_recovery;
    std::function<bool()> m_isShowingDialog;
    QTimer m_deadline;
    QPointer<QMessageBox> m_question;
    unsigned int m_asked = 0; // the number of the question under way, 0 for none
    unsigned int m_count = 0;
};
