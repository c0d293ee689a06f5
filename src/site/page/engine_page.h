#pragma once

#include "site/dialogs/authentication_prompt.h"
#include "site/dialogs/file_chooser.h"
#include "site/dialogs/script_dialogs.h"

#include <QWebEnginePage>

#include <functional>

class FileQuestion;
class ScriptQuestion;
class SignInQuestion;

// The site's page (and a sign-in pop-up's): the engine's page with the program's own dialogs for
// a script's alert(), confirm() and prompt() (see ScriptDialogs), its beforeunload question
// (unsaved work) in the program's words, to leave or to stay, the sign-in dialog and the file
// chooser. Each question is answered when the person answers, without holding the engine (see
// answered_later.h), so no other page of the process waits for it. Its owner may also look at
// every navigation before the engine acts on it and refuse it: an address of a scheme the engine
// does not open itself would otherwise be handed to the system by the engine, without a word to
// the program.
class EnginePage final : public QWebEnginePage {
    Q_OBJECT
public:
    EnginePage(QWebEngineProfile* profile, QWidget* view);
    ~EnginePage() override;

    ScriptDialogs& dialogs();

    // Answers whether the engine may go on with the navigation.
    using NavigationFilter = std::function<bool(const QUrl& url, bool isMainFrame)>;
    void setNavigationFilter(NavigationFilter filter);

signals:
    // After a script's dialog was answered.
    void dialogAnswered();
    // The page's beforeunload question is up (a close or a reload of the page with unsaved work),
    // then answered: leave, or stay.
    void leaveAsked();
    void leaveAnswered(bool leave);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // Only where this engine's build cannot hand the questions over to be answered later: each
    // waits for its answer here.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    void askScript(ScriptQuestion* question);
    void askSignIn(SignInQuestion* question);
    void askFiles(FileQuestion* question);
    // Asks and waits for the answer (see the protected functions).
    bool askAndWait(ScriptQuestion* question);

    QWidget* m_view;
    ScriptDialogs m_dialogs;
    AuthenticationPrompt m_signIn;
    FileChooser m_files;
    NavigationFilter m_filter;
};
