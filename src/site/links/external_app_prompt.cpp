#include "site/links/external_app_prompt.h"

#include <QCoroFuture>
#include <QMessageBox>
#include <QPromise>
#include <QPushButton>

#include <memory>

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
    m_box->setText(QStringLiteral("يريد هذا الموقع فتح رابط من نوع «%1» ببرنامج آخر على جهازك. "
                                  "هل تريد فتحه؟")
                       .arg(scheme));
    // The answer, also when the box goes with its window before it is answered (a pop-up that
    // closes itself): then it is no.
    auto answer = std::make_shared<QPromise<bool>>();
    QFuture<bool> answered = answer->future();
    answer->start();
    auto give = [answer](bool yes) {
        if (answer->future().isFinished())
            return;
        answer->addResult(yes);
        answer->finish();
    };
    QMessageBox* box = m_box;
    QAbstractButton* open = m_open;
    connect(
        box, &QDialog::finished, box, [box, open, give] { give(box->clickedButton() == open); },
        Qt::SingleShotConnection);
    const QMetaObject::Connection gone = connect(box, &QObject::destroyed, [give] { give(false); });
    box->open();
    co_await answered;
    disconnect(gone);
    co_return answered.result();
}
