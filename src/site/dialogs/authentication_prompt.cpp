#include "site/dialogs/authentication_prompt.h"

#include "site/dialogs/page_dialog.h"

#include <QAuthenticator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>

AuthenticationPrompt::AuthenticationPrompt(QWebEnginePage* page, QWidget* dialogParent)
    : QObject(page)
    , m_dialogParent(dialogParent) {
    connect(page, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* authenticator) {
                ask(url.host(), authenticator, false);
            });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
                ask(proxyHost, authenticator, true);
            });
}

QString AuthenticationPrompt::question(const QString& host, const QString& realm, bool proxy) {
    // Host and realm come from the network: each is shown left to right inside the Arabic
    // sentence (U+2068 … U+2069 isolates it whatever its letters).
    const QString who = proxy ? QStringLiteral("الوسيط \u2068%1\u2069").arg(host)
                              : QStringLiteral("الموقع \u2068%1\u2069").arg(host);
    QString text = QStringLiteral("يطلب %1 اسم مستخدم وكلمة مرور.").arg(who);
    if (!realm.isEmpty())
        text += QStringLiteral("\nالنطاق: «\u2068%1\u2069»").arg(realm);
    return text;
}

void AuthenticationPrompt::ask(const QString& host, QAuthenticator* authenticator, bool proxy) {
    QPointer<QDialog> dialog = new QDialog(m_dialogParent ? m_dialogParent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("authenticationDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(QStringLiteral("تسجيل الدخول"));

    auto* layout = new QVBoxLayout(dialog);
    auto* message = new QLabel(question(host, authenticator->realm(), proxy), dialog);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);

    auto* form = new QFormLayout;
    auto* user = new QLineEdit(authenticator->user(), dialog);
    user->setObjectName(QStringLiteral("user"));
    auto* password = new QLineEdit(dialog);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("اسم المستخدم:"), user);
    form->addRow(QStringLiteral("كلمة المرور:"), password);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* signIn = buttons->addButton(QStringLiteral("دخول"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("إلغاء"), QDialogButtonBox::RejectRole);
    signIn->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    user->setFocus();

    const bool accepted = pagedialog::run(dialog, m_dialogParent) == QDialog::Accepted;
    if (accepted && dialog) {
        authenticator->setUser(user->text());
        authenticator->setPassword(password->text());
    } else {
        // Only a null authenticator cancels: one merely left as it came (it carries the realm)
        // is sent as empty credentials, which the server refuses, and the engine asks again.
        *authenticator = QAuthenticator();
    }
    delete dialog;
}
