#include "site/dialogs/authentication_prompt.h"

#include "site/dialogs/page_dialog.h"
#include "site/dialogs/page_request.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AuthenticationPrompt::AuthenticationPrompt(QWidget* dialogParent)
    : m_dialogParent(dialogParent) {}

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

void AuthenticationPrompt::ask(SignInQuestion* asked) {
    auto* dialog = new QDialog(m_dialogParent ? m_dialogParent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("authenticationDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(QStringLiteral("تسجيل الدخول"));

    auto* layout = new QVBoxLayout(dialog);
    auto* message = new QLabel(question(asked->host(), asked->realm(), asked->isProxy()), dialog);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);

    auto* form = new QFormLayout;
    auto* user = new QLineEdit(dialog);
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
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    user->setFocus();
    QObject::connect(asked, &PageRequest::withdrawn, dialog, &QDialog::reject);

    QPointer<SignInQuestion> question = asked;
    QPointer<QLineEdit> typedUser = user;
    QPointer<QLineEdit> typedPassword = password;
    pagedialog::show(dialog, m_dialogParent, [question, typedUser, typedPassword](bool accepted) {
        if (!question)
            return;
        if (accepted && typedUser && typedPassword)
            question->accept(typedUser->text(), typedPassword->text());
        else
            question->reject();
    });
}
