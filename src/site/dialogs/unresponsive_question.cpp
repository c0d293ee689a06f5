/*
 * Builds and shows the wait-or-give-up message box for a stalled page and returns a guarded
 * pointer to it. The sentence and the give-up button follow GiveUp: reload the page, or close the
 * window.
 */
#include "site/dialogs/unresponsive_question.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace unresponsivequestion {

QString title() {
    return QStringLiteral("الصفحة لا تستجيب");
}

QString text() {
    return QStringLiteral("لم تستجب الصفحة منذ بضع ثوانٍ. هل تنتظرها أم تعيد تحميلها؟");
}

QString waitLabel() {
    return QStringLiteral("انتظار");
}

QString giveUpLabel(GiveUp giveUp) {
    return giveUp == GiveUp::Reload ? QStringLiteral("إعادة تحميل الصفحة")
                                    : QStringLiteral("إغلاق النافذة");
}

QPointer<QMessageBox> ask(QWidget* window, GiveUp giveUp, std::function<void()> onGiveUp) {
    auto* box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("unresponsivePage"));
    // Deleting on close is what clears the returned QPointer, so a caller can tell whether the
    // question is still up.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title());
    box->setText(giveUp == GiveUp::Reload
                     ? text()
                     : QStringLiteral("لم تستجب الصفحة منذ بضع ثوانٍ. هل تنتظرها أم تغلق النافذة؟"));
    QPushButton* wait = box->addButton(waitLabel(), QMessageBox::RejectRole);
    wait->setObjectName(QStringLiteral("wait"));
    QPushButton* end = box->addButton(giveUpLabel(giveUp), QMessageBox::AcceptRole);
    end->setObjectName(QStringLiteral("giveUp"));
    // Enter gives the page up: the user has already waited for it; Escape waits.
    box->setDefaultButton(end);
    box->setEscapeButton(wait);
    // Only the give-up button runs onGiveUp, and an empty callback is skipped; Wait runs nothing.
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [end, onGiveUp = std::move(onGiveUp)](QAbstractButton* clicked) {
                         if (clicked == end && onGiveUp)
                             onGiveUp();
                     });
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace unresponsivequestion
