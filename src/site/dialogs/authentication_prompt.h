#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAuthenticator;
class QUrl;
class QWebEnginePage;
class QWidget;

// Asks the user for a user name and password when a site (or the proxy on the way to it) answers
// that it needs them, naming the host and the realm the server gave. The engine waits for the
// answer inside the request (see page_dialog.h: the page is disabled meanwhile). Cancel cancels the
// request, which lets the server's own answer (its 401 page) show. What is typed
// goes to the engine only: it is neither logged nor stored by the program.
class AuthenticationPrompt final : public QObject {
    Q_OBJECT
public:
    // Lives as the page's child; the dialog is parented to dialogParent's window, and
    // dialogParent is disabled while it is up.
    AuthenticationPrompt(QWebEnginePage* page, QWidget* dialogParent);

    // The dialog's sentence for a host and realm; for a proxy, the proxy's host.
    static QString question(const QString& host, const QString& realm, bool proxy);

private:
    void ask(const QString& host, QAuthenticator* authenticator, bool proxy);

    QPointer<QWidget> m_dialogParent;
};
