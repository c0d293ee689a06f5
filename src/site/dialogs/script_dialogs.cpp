/*
 * Builds a page's script and beforeunload dialogs as plain QDialogs over the page's window and
 * shows them through pagedialog::show, which calls back once with the answer. Only one dialog is
 * up at a time (m_open). The callback reads the prompt's text and the stop box back from the
 * dialog by object name, then answers the ScriptQuestion. m_sinceLastAnswer times the gap since
 * the last script answer, which decides whether the stop box is offered. m_stopped, set by ticking
 * it, rejects later script dialogs until reset().
 */
#include "site/dialogs/script_dialogs.h"

#include "site/dialogs/leave_question.h"
#include "site/dialogs/page_dialog.h"
#include "site/dialogs/page_request.h"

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

ScriptDialogs::~ScriptDialogs() {
    // Deleting the dialog makes pagedialog's destroyed handler answer no, which rejects the
    // question still waiting.
    delete m_open.data();
}

QString ScriptDialogs::heading(const QUrl& origin) {
    // An address with no host, such as a file: or data: URL, shows its whole display form instead.
    const QString host = origin.host().isEmpty() ? origin.toDisplayString() : origin.host();
    // U+2068 and U+2069 isolate the host, so its left-to-right text does not reorder the Arabic
    // sentence around it.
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

QDialog* ScriptDialogs::leaveDialog(const ScriptQuestion& question) const {
    auto* dialog = new QDialog(m_pageWidget ? m_pageWidget->window() : nullptr);
    dialog->setObjectName(QStringLiteral("leaveQuestion"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(leavequestion::title());
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(leavequestion::text(), dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* from = new QLabel(heading(question.origin()), dialog);
    // Plain text, so markup in an address is shown as typed.
    from->setTextFormat(Qt::PlainText);
    layout->addWidget(from);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* leave =
        buttons->addButton(leavequestion::leaveLabel(), QDialogButtonBox::AcceptRole);
    leave->setObjectName(QStringLiteral("leave"));
    leave->setDefault(true);
    buttons->addButton(leavequestion::stayLabel(), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("stay"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    leave->setFocus();
    return dialog;
}

QDialog* ScriptDialogs::scriptDialog(const ScriptQuestion& question, bool offerStop) const {
    auto* dialog = new QDialog(m_pageWidget ? m_pageWidget->window() : nullptr);
    dialog->setObjectName(QStringLiteral("scriptDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setWindowTitle(heading(question.origin()));
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(question.message(), dialog);
    // The page's message is plain text: tags in it are shown, not rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);

    QLineEdit* input = nullptr;
    if (question.kind() == ScriptQuestion::Kind::Prompt) {
        input = new QLineEdit(question.defaultText(), dialog);
        input->setObjectName(QStringLiteral("promptText"));
        layout->addWidget(input);
    }
    if (offerStop) {
        auto* stop = new QCheckBox(stopText(), dialog);
        stop->setObjectName(QStringLiteral("stopDialogs"));
        layout->addWidget(stop);
    }
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("حسنًا"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // An alert has only OK; confirm, prompt and the rest also get Cancel in the reject role.
    if (question.kind() != ScriptQuestion::Kind::Alert)
        buttons->addButton(QStringLiteral("إلغاء"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (input)
        input->setFocus();
    else
        ok->setFocus();
    return dialog;
}

void ScriptDialogs::ask(ScriptQuestion* question) {
    const bool leaving = question->kind() == ScriptQuestion::Kind::Leave;
    // The beforeunload question bypasses the stop but not the one-at-a-time rule.
    if (m_open || (m_stopped && !leaving)) {
        question->reject();
        return;
    }
    // Suppose the last script dialog was answered 3000 ms ago: that is under 5000, so this one
    // offers the stop box, and 6000 ms ago would not. The timer is invalid until the first answer,
    // and Leave questions neither read nor restart it.
    const bool repeated =
        !leaving && m_sinceLastAnswer.isValid() && m_sinceLastAnswer.elapsed() < repeatWindowMs;
    QDialog* dialog = leaving ? leaveDialog(*question) : scriptDialog(*question, repeated);
    m_open = dialog;
    // The engine takes the question back when the page goes elsewhere or closes.
    QObject::connect(question, &PageRequest::withdrawn, dialog, &QDialog::reject);

    QPointer<ScriptQuestion> asked = question;
    QPointer<QDialog> shown = dialog;
    pagedialog::show(dialog, m_pageWidget, [this, asked, shown, leaving](bool accepted) {
        m_open = nullptr; // the next question may come before this dialog is deleted
        if (!leaving)
            m_sinceLastAnswer.start();
        // The dialog may already be going when this runs, so shown is checked before the stop box
        // or the prompt's text is read.
        if (shown) {
            if (auto* stop = shown->findChild<QCheckBox*>(QStringLiteral("stopDialogs"));
                stop && stop->isChecked())
                m_stopped = true;
        }
        if (!asked)
            return;
        if (!accepted) {
            asked->reject();
            return;
        }
        const auto* input =
            shown ? shown->findChild<QLineEdit*>(QStringLiteral("promptText")) : nullptr;
        // Alert and Confirm have no input and answer with an empty text.
        asked->accept(input ? input->text() : QString());
    });
}
