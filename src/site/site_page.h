#pragma once

#include "site/script_dialogs.h"

#include <QWebEnginePage>

// The site's page (and a sign-in pop-up's): the engine's page with the program's own dialogs for
// a script's alert(), confirm() and prompt() (see ScriptDialogs).
class SitePage final : public QWebEnginePage {
    Q_OBJECT
public:
    SitePage(QWebEngineProfile* profile, QWidget* view);

    ScriptDialogs& dialogs();

signals:
    // After a script's dialog was answered; connected queued, it runs once the page's call is
    // over.
    void dialogAnswered();

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;

private:
    ScriptDialogs m_dialogs;
};
