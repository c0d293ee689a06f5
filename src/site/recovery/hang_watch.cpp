#include "site/recovery/hang_watch.h"

#include "site/dialogs/unresponsive_question.h"
#include "site/recovery/page_recovery.h"
#include "toolkit/widget_tree_filter.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

HangWatch::HangWatch(QWebEngineView* view, PageRecovery* recovery,
                     std::function<bool()> isShowingDialog)
    : QObject(view)
    , m_view(view)
    , m_recovery(recovery)
    , m_isShowingDialog(std::move(isShowingDialog)) {
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(answerWithinMs);
    connect(&m_deadline, &QTimer::timeout, this, &HangWatch::onNoAnswer);
    // A new document, or a new process, answers questions of its own: the old one's are moot. A
    // load that only starts changes nothing: a stuck document stays until another one comes (F5
    // on a stuck page starts a load that never gets anywhere).
    QWebEnginePage* page = view->page();
    connect(page, &QWebEnginePage::urlChanged, this, &HangWatch::forget);
    connect(page, &QWebEnginePage::loadFinished, this, &HangWatch::forget);
    connect(page, &QWebEnginePage::renderProcessTerminated, this, &HangWatch::forget);
    widgettree::filter(view, this);
}

void HangWatch::check() {
    if (m_asked != 0 || m_question)
        return;
    if ((m_isShowingDialog && m_isShowingDialog()) || (m_recovery && m_recovery->isStopped()))
        return;
    const unsigned int question = ++m_count;
    m_asked = question;
    QPointer<HangWatch> self = this;
    m_view->page()->runJavaScript(QStringLiteral("0"), [self, question](const QVariant&) {
        if (self)
            self->onAnswer(question);
    });
    m_deadline.start();
}

void HangWatch::onAnswer(unsigned int question) {
    if (question != m_asked)
        return;
    forget();
}

void HangWatch::forget() {
    m_asked = 0;
    m_deadline.stop();
    if (m_question)
        m_question->close(); // the page answers again: nothing left to ask
}

void HangWatch::onNoAnswer() {
    // A dialog the page opened meanwhile holds its script; the page is not stuck.
    if (m_isShowingDialog && m_isShowingDialog()) {
        m_asked = 0;
        return;
    }
    QPointer<PageRecovery> recovery = m_recovery;
    m_question = unresponsivequestion::ask(m_view->window(), unresponsivequestion::GiveUp::Reload,
                                           [this, recovery] {
                                               m_asked = 0;
                                               if (recovery)
                                                   recovery->endAndLoadHome();
                                           });
    // Waiting keeps the question under way: the next action of the user's, still unanswered after
    // the same time, asks again (see eventFilter).
}

bool HangWatch::eventFilter(QObject* watched, QEvent* event) {
    widgettree::follow(event, this);
    switch (event->type()) {
    case QEvent::ShortcutOverride: // a key the program's shortcuts take (F5) never comes as a press
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (m_asked == 0)
            check();
        else if (!m_deadline.isActive() && !m_question)
            m_deadline.start(); // still no answer to the last one: count from this action
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
