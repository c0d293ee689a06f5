/*
 * Routes every question a page asks (script dialogs, sign-ins, file choices) into the program's
 * dialog helpers. When answeredlater::take succeeds, questions arrive asynchronously through
 * askScript, askSignIn and askFiles. Otherwise Qt calls the virtual overrides and signals; these
 * wrap each question the same way and then block in pagedialog::waitFor until it is answered. A
 * question that closes is deleted, and leave questions are also reported through leaveAsked and
 * leaveAnswered.
 */
#include "site/page/engine_page.h"

#include "site/dialogs/leave_question.h"
#include "site/dialogs/page_dialog.h"
#include "site/dialogs/page_request.h"
#include "site/page/answered_later.h"

#include <QAuthenticator>
#include <QPointer>
#include <QWidget>

EnginePage::EnginePage(QWebEngineProfile* profile, QWidget* view)
    : QWebEnginePage(profile, view)
    , m_view(view)
    , m_dialogs(view)
    , m_signIn(view) {
    // A new document of the page shows its dialogs again, also after the user stopped them.
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_dialogs.reset(); });
    // When take fails, the engine keeps calling the overrides and signals below instead.
    answeredlater::take(*this, {[this](ScriptQuestion* q) { askScript(q); },
                                [this](SignInQuestion* q) { askSignIn(q); },
                                [this](FileQuestion* q) { askFiles(q); }});

    // Where the questions are not handed over, the engine asks for a sign-in through these.
    const auto waitForSignIn = [this](const QString& host, QAuthenticator* authenticator,
                                      bool proxy) {
        auto* question = new SignInQuestion(
            host, authenticator->realm(), proxy,
            [authenticator](bool accepted, const QString& user, const QString& password) {
                if (accepted) {
                    authenticator->setUser(user);
                    authenticator->setPassword(password);
                } else {
                    // Only a null authenticator cancels: one left as it came (it carries the
                    // realm) is sent as empty credentials, and the engine asks again.
                    *authenticator = QAuthenticator();
                }
            },
            this);
        askSignIn(question);
        pagedialog::waitFor(question, m_view);
        // A wait that ends with the question still open counts as a refusal, so the authenticator
        // is nulled before the engine reads it.
        if (question->isOpen())
            question->reject();
        // The question is deleted before the signal returns, so its callback, which holds the
        // engine's authenticator, cannot run afterwards.
        delete question;
    };
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [waitForSignIn](const QUrl& url, QAuthenticator* authenticator) {
                // For a site the host comes from the requested URL; for a proxy, from the proxy's
                // own host name.
                waitForSignIn(url.host(), authenticator, false);
            });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [waitForSignIn](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
                waitForSignIn(proxyHost, authenticator, true);
            });
}

EnginePage::~EnginePage() {
    // Before the engine's side of the page goes: nothing may answer into it from now on.
    answeredlater::forget(*this);
}

ScriptDialogs& EnginePage::dialogs() {
    return m_dialogs;
}

void EnginePage::askScript(ScriptQuestion* question) {
    const bool leaving = question->kind() == ScriptQuestion::Kind::Leave;
    if (leaving)
        emit leaveAsked();
    // On close, a leave question reports its answer before dialogAnswered. Deletion is deferred
    // because closed is still being emitted from the question.
    connect(question, &PageRequest::closed, this, [this, question, leaving] {
        if (leaving)
            emit leaveAnswered(question->accepted());
        emit dialogAnswered();
        question->deleteLater();
    });
    m_dialogs.ask(question);
}

void EnginePage::askSignIn(SignInQuestion* question) {
    connect(question, &PageRequest::closed, question, &QObject::deleteLater);
    m_signIn.ask(question);
}

void EnginePage::askFiles(FileQuestion* question) {
    connect(question, &PageRequest::closed, question, &QObject::deleteLater);
    m_files.choose(m_view, question);
}

bool EnginePage::askAndWait(ScriptQuestion* question) {
    // A guarded pointer, since askScript's deleteLater may destroy the question while the nested
    // loop runs.
    const QPointer<ScriptQuestion> asked = question;
    askScript(question);
    pagedialog::waitFor(question, m_view);
    // A loop ended by the program's quit: the question goes unanswered, as no.
    if (asked && asked->isOpen())
        asked->reject();
    return asked && asked->accepted();
}

void EnginePage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    askAndWait(new ScriptQuestion(ScriptQuestion::Kind::Alert, securityOrigin, msg, {}, {}));
}

bool EnginePage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    // The engine's own beforeunload text arrives as a confirm; recognising it gives it the leave
    // question's signals.
    const auto kind = leavequestion::isEngineQuestion(msg) ? ScriptQuestion::Kind::Leave
                                                           : ScriptQuestion::Kind::Confirm;
    return askAndWait(new ScriptQuestion(kind, securityOrigin, msg, {}, {}));
}

bool EnginePage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                  const QString& defaultValue, QString* result) {
    // The callback fills typed when the person answers during askAndWait, and the text reaches
    // result only for a yes.
    QString typed;
    auto* question =
        new ScriptQuestion(ScriptQuestion::Kind::Prompt, securityOrigin, msg, defaultValue,
                           [&typed](bool, const QString& text) { typed = text; });
    const bool yes = askAndWait(question);
    if (yes && result)
        *result = typed;
    return yes;
}

void EnginePage::setNavigationFilter(NavigationFilter filter) {
    m_filter = std::move(filter);
}

bool EnginePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // A filter that refuses stops the request before Qt's default handling; with no filter, every
    // request reaches it.
    if (m_filter && !m_filter(url, isMainFrame))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QStringList EnginePage::chooseFiles(FileSelectionMode mode, const QStringList&,
                                    const QStringList&) {
    QStringList chosen;
    auto* question =
        new FileQuestion(mode, [&chosen](const QStringList& files) { chosen = files; });
    connect(question, &PageRequest::closed, question, &QObject::deleteLater);
    m_files.choose(m_view, question);
    // An empty list, from a cancel or a wait cut short, tells the engine that no file was chosen.
    pagedialog::waitFor(question, m_view);
    if (question->isOpen())
        question->reject();
    return chosen;
}
