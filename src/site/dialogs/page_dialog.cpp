#include "site/dialogs/page_dialog.h"

#include "site/dialogs/page_request.h"
#include "toolkit/app_lifetime.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// How many of a page's dialogs hold its widget now: it is enabled again when the last has gone.
constexpr char heldByProperty[] = "tessarinePageDialogsUp";
// Whether the page's widget was enabled when the first of them came up.
constexpr char enabledBeforeProperty[] = "tessarineEnabledBeforeDialogs";

void hold(QWidget* page) {
    const int held = page->property(heldByProperty).toInt();
    if (held == 0)
        page->setProperty(enabledBeforeProperty, page->isEnabled());
    page->setProperty(heldByProperty, held + 1);
    page->setEnabled(false);
}

void release(QWidget* page) {
    const int held = page->property(heldByProperty).toInt() - 1;
    page->setProperty(heldByProperty, std::max(held, 0));
    if (held > 0)
        return;
    if (page->property(enabledBeforeProperty).toBool()) {
        page->setEnabled(true);
        page->setFocus();
    }
}

} // namespace

namespace pagedialog {

void show(QDialog* dialog, QWidget* pageWidget, std::function<void(bool accepted)> done) {
    if (closeRequested(pageWidget)) {
        delete dialog;
        done(false);
        return;
    }
    QPointer<QWidget> page = pageWidget;
    if (page)
        hold(page);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);

    // Answered once, by whichever comes first: the dialog's end or its deletion.
    auto answer = std::make_shared<std::function<void(bool)>>(
        [page, done = std::move(done)](bool accepted) mutable {
            if (page)
                release(page);
            done(accepted);
        });
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer](int result) {
        if (auto once = std::exchange(*answer, nullptr))
            once(result == QDialog::Accepted);
        dialog->deleteLater();
    });
    QObject::connect(dialog, &QObject::destroyed, [answer] {
        if (auto once = std::exchange(*answer, nullptr))
            once(false);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void waitFor(PageRequest* request, QWidget* pageWidget) {
    if (!request->isOpen())
        return;
    QEventLoop loop;
    QObject::connect(request, &PageRequest::closed, &loop, &QEventLoop::quit);
    QObject::connect(request, &QObject::destroyed, &loop, &QEventLoop::quit);
    {
        // The app is not torn down from under this loop.
        const PageDialogLoop running(pageWidget);
        loop.exec();
    }
    if (closeRequested()) {
        // The quit may have been taken by this loop alone; the program's own loop must end too.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }
}

} // namespace pagedialog
