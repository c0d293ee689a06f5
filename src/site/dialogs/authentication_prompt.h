#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class SignInQuestion;

// Asks the user for a user name and password when a site (or the proxy on the way to it) answers
// that it needs them, naming the host and the realm the server gave. The page's widget is disabled
// while the dialog is up (see page_dialog.h); nothing else waits. Cancel cancels the request,
// which lets the server's own answer (its 401 page) show. What is typed goes to the engine only:
// it is neither logged nor stored by the program.
class AuthenticationPrompt final {
public:
    // The dialog is parented to dialogParent's window, and dialogParent is disabled while it is up.
    explicit AuthenticationPrompt(QWidget* dialogParent);

    void ask(SignInQuestion* question);

    // The dialog's sentence for a host and realm; for a proxy, the proxy's host.
    static QString question(const QString& host, const QString& realm, bool proxy);

private:
    QPointer<QWidget> m_dialogParent;
};
