#include "site/closing/close_guard.h"

#include "site/dialogs/unresponsive_question.h"
#include "site/page/engine_page.h"
#include "toolkit/app_lifetime.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QShortcut>
#include <QWidget>

namespace {

// The program's window a window was opened from, and so on up: the main window.
QWidget* topWindow(QWidget* window) {
    while (window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace

CloseGuard::CloseGuard(QWidget* view, EnginePage* page)
    : QObject(view)
    , m_view(view)
    , m_window(view, this)
    , m_page(page) {
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(answerWithinMs);
    connect(&m_deadline, &QTimer::timeout, this, &CloseGuard::onNoAnswer);
    // The page agrees to be closed (or closes itself with window.close()).
    connect(page, &QWebEnginePage::windowCloseRequested, this, &CloseGuard::closeNow);
    connect(page, &EnginePage::leaveAsked, this, [this] {
        m_leaveAsked = true;
        m_deadline.stop();
    });
    connect(page, &EnginePage::leaveAnswered, this, [this](bool leave) {
        m_leaveAsked = false;
        if (!leave) {
            // The user stays: the window and the work stay, the next close asks again.
            m_waiting = false;
            m_deadline.stop();
        }
    });
    // The program's quit (the session's end, SIGTERM) closes every window before its loop ends,
    // and is called off when one refuses: no page may refuse it.
    watchTheProgramsEnd();
    // The view is made before it is put in its window: the window is known once it shows.
    view->installEventFilter(this);
    m_window.follow();

    auto* closeWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), view);
    connect(closeWindow, &QShortcut::activated, this, [this] { m_view->window()->close(); });
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), view);
    connect(quit, &QShortcut::activated, this, [this] { topWindow(m_view->window())->close(); });
}

void CloseGuard::closeNow() {
    m_allowed = true;
    m_deadline.stop();
    if (m_question)
        m_question->close();
    if (QWidget* window = m_window.window())
        window->close();
}

bool CloseGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view) {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
            m_window.follow();
        return QObject::eventFilter(watched, event);
    }
    if (watched != m_window.window() || event->type() != QEvent::Close || m_allowed ||
        closesWithoutAsking(m_window.window()))
        return QObject::eventFilter(watched, event);
    // Asked again before the page agreed, or over one of the page's dialogs: the user insists.
    if (m_waiting || m_page->dialogs().isAsking()) {
        m_allowed = true;
        return QObject::eventFilter(watched, event);
    }
    event->ignore();
    m_waiting = true;
    m_page->triggerAction(QWebEnginePage::RequestClose);
    m_deadline.start();
    return true;
}

void CloseGuard::onNoAnswer() {
    if (!m_waiting || m_leaveAsked)
        return;
    // A page busy with its own dialogs (a loop on alert()) never gets to its beforeunload.
    if (m_page->dialogs().isAsking()) {
        closeNow();
        return;
    }
    if (m_question)
        return;
    m_question = unresponsivequestion::ask(m_window.window(), unresponsivequestion::GiveUp::Close,
                                           [this] { closeNow(); });
    connect(m_question, &QObject::destroyed, this, [this] {
        // Waiting: the page keeps the close request and may still agree; asked again later.
        if (m_waiting && !m_allowed)
            m_deadline.start();
    });
}
