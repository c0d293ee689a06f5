#include "site/dialogs/page_dialog.h"

#include "toolkit/quit_on_close.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace pagedialog {

int run(QDialog* dialog, QWidget* pageWidget) {
    if (closeRequested(pageWidget))
        return QDialog::Rejected;
    QPointer<QDialog> shown = dialog;
    QPointer<QWidget> page = pageWidget;
    const bool wasEnabled = page && page->isEnabled();
    if (page)
        page->setEnabled(false);
    dialog->setWindowModality(Qt::NonModal);

    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, &QEventLoop::exit);
    QObject::connect(dialog, &QObject::destroyed, &loop, [&loop] { loop.exit(QDialog::Rejected); });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // Ends with the dialog's result, with the app's close (which rejects its dialogs), or with the
    // program's quit, which ends every running loop.
    const int result = [&] {
        const PageDialogLoop running(pageWidget);
        return loop.exec();
    }();
    if (closeRequested()) {
        // The quit may have been taken by this loop alone; the program's own loop must end too.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }

    if (page && wasEnabled) {
        page->setEnabled(true);
        page->setFocus();
    }
    return result == QDialog::Accepted && shown && shown->result() == QDialog::Accepted
               ? QDialog::Accepted
               : QDialog::Rejected;
}

} // namespace pagedialog
