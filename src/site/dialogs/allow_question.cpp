#include "site/dialogs/allow_question.h"

#include <QMessageBox>
#include <QPushButton>

namespace allowquestion {

AllowQuestion make(QWidget* parent, const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box->setLayoutDirection(Qt::RightToLeft);
    QPushButton* allow = box->addButton(QStringLiteral("السماح"), QMessageBox::AcceptRole);
    QPushButton* deny = box->addButton(QStringLiteral("الرفض"), QMessageBox::RejectRole);
    box->setDefaultButton(deny);
    box->setEscapeButton(deny);
    return {box, allow};
}

} // namespace allowquestion
