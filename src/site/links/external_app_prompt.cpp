/*
 * Asks whether a link of a given scheme may open in another program, using one message box kept
 * across calls. The answer comes once the user closes the box.
 */
#include "site/links/external_app_prompt.h"

#include <QCoroSignal>
#include <QMessageBox>
#include <QPushButton>

ExternalAppPrompt::ExternalAppPrompt(QWidget* owner)
    : QObject(owner)
    , m_owner(owner) {}

QCoro::Task<bool> ExternalAppPrompt::ask(QString scheme) {
    if (!m_box) {
        m_box = new QMessageBox(m_owner->window());
        m_box->setWindowModality(Qt::WindowModal);
        m_box->setLayoutDirection(Qt::RightToLeft);
        m_box->setIcon(QMessageBox::Question);
        m_box->setTextFormat(Qt::PlainText);
        m_box->setWindowTitle(QStringLiteral("فتح برنامج آخر"));
        m_open = m_box->addButton(QStringLiteral("فتح"), QMessageBox::AcceptRole);
        QPushButton* cancel = m_box->addButton(QStringLiteral("إلغاء"), QMessageBox::RejectRole);
        // Enter or Escape alone never opens another program.
        m_box->setDefaultButton(cancel);
        m_box->setEscapeButton(cancel);
    }
    // The text is set on every call, since the box is kept while the scheme changes.
    m_box->setText(QStringLiteral("يريد هذا الموقع فتح رابط من نوع «%1» ببرنامج آخر على جهازك. "
                                  "هل تريد فتحه؟")
                       .arg(scheme));
    // If the box is destroyed while waiting, the guarded copy reads null and the answer is false.
    QPointer<QMessageBox> box = m_box;
    box->open();
    co_await qCoro(box.data(), &QDialog::finished);
    co_return box && box->clickedButton() == m_open;
}
