#pragma once

#include "site/dialogs/script_dialogs.h"

#include <QWebEnginePage>

#include <functional>

// The site's page (and a sign-in pop-up's): the engine's page with the program's own dialogs for
// a script's alert(), confirm() and prompt() (see ScriptDialogs). Its owner may also look at every
// navigation before the engine acts on it and refuse it: an address of a scheme the engine does
// not open itself would otherwise be handed to the system by the engine, without a word to the
// program.
class SitePage final : public QWebEnginePage {
    Q_OBJECT
public:
    SitePage(QWebEngineProfile* profile, QWidget* view);

    ScriptDialogs& dialogs();

    // Answers whether the engine may go on with the navigation.
    using NavigationFilter = std::function<bool(const QUrl& url, bool isMainFrame)>;
    void setNavigationFilter(NavigationFilter filter);

signals:
    // After a script's dialog was answered; connected queued, it runs once the page's call is
    // over.
    void dialogAnswered();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;

private:
    ScriptDialogs m_dialogs;
    NavigationFilter m_filter;
};
