#include "site/dialogs/script_dialogs.h"

#include "site/dialogs/page_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

ScriptDialogs::ScriptDialogs(QWidget* pageWidget)
    : m_pageWidget(pageWidget) {}

QString ScriptDialogs::heading(const QUrl& origin) {
    const QString host = origin.host().isEmpty() ? origin.toDisplayString() : origin.host();
    return QStringLiteral("رسالة من الصفحة \u2068%1\u2069").arg(host);
}

QString ScriptDialogs::stopText() {
    return QStringLiteral("منع هذه الصفحة من إظهار رسائل أخرى");
}

bool ScriptDialogs::isAsking() const {
    return !m_open.isNull();
}

void ScriptDialogs::cancel() {
    if (m_open)
        m_open->reject();
}

void ScriptDialogs::reset() {
    m_stopped = false;
    m_sinceLastAnswer.invalidate();
}

bool ScriptDialogs::ask(Kind kind, const QUrl& origin, const QString& message, QString* text) {
    if (m_stopped || m_open)
        return false;
    const bool repeated =
        m_sinceLastAnswer.isValid() && m_sinceLastAnswer.elapsed() < repeatWindowMs;

    QPointer<QDialog> dialog = new QDialog(m_pageWidget ? m_pageWidget->window() : nullptr);
    dialog->setObjectName(QStringLiteral("scriptDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(heading(origin));
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(message, dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);

    QLineEdit* input = nullptr;
    if (kind == Kind::Prompt) {
        input = new QLineEdit(text ? *text : QString(), dialog);
        input->setObjectName(QStringLiteral("promptText"));
        layout->addWidget(input);
    }
    QCheckBox* stop = nullptr;
    if (repeated) {
        stop = new QCheckBox(stopText(), dialog);
        stop->setObjectName(QStringLiteral("stopDialogs"));
        layout->addWidget(stop);
    }
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("حسنًا"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    if (kind != Kind::Alert)
        buttons->addButton(QStringLiteral("إلغاء"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (input)
        input->setFocus();
    else
        ok->setFocus();

    m_open = dialog;
    const bool accepted = pagedialog::run(dialog, m_pageWidget) == QDialog::Accepted;
    m_sinceLastAnswer.start();
    if (!dialog)
        return false;
    if (stop && stop->isChecked())
        m_stopped = true;
    if (accepted && input && text)
        *text = input->text();
    delete dialog;
    return accepted;
}
