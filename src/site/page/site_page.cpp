/*
 * Gives the engine's page the program's script dialogs and an optional navigation filter. Each of
 * alert, confirm and prompt is handed to ScriptDialogs::ask, which returns the answer, and then
 * dialogAnswered is emitted. A navigation refused by the filter never reaches the engine's default
 * handling.
 */
#include "site/page/site_page.h"

#include <QWidget>

SitePage::SitePage(QWebEngineProfile* profile, QWidget* view)
    : QWebEnginePage(profile, view)
    , m_dialogs(view) {
    // A new document of the page shows its dialogs again, also after the user stopped them.
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_dialogs.reset(); });
}

ScriptDialogs& SitePage::dialogs() {
    return m_dialogs;
}

void SitePage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    m_dialogs.ask(ScriptDialogs::Kind::Alert, securityOrigin, msg);
    emit dialogAnswered();
}

bool SitePage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    const bool yes = m_dialogs.ask(ScriptDialogs::Kind::Confirm, securityOrigin, msg);
    emit dialogAnswered();
    return yes;
}

bool SitePage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                const QString& defaultValue, QString* result) {
    // The prompt edits a copy of the default; the page's result is written only when the user
    // accepts and the engine gave a place for it.
    QString text = defaultValue;
    const bool yes = m_dialogs.ask(ScriptDialogs::Kind::Prompt, securityOrigin, msg, &text);
    if (yes && result)
        *result = text;
    emit dialogAnswered();
    return yes;
}

void SitePage::setNavigationFilter(NavigationFilter filter) {
    m_filter = std::move(filter);
}

bool SitePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // With no filter set, every navigation goes straight to the engine's own decision.
    if (m_filter && !m_filter(url, isMainFrame))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
