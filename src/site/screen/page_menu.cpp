#include "site/screen/page_menu.h"

#include "site/page/page_action_names.h"
#include "site/permissions/permission_memory.h"
#include "site/printing/page_printer.h"
#include "site/removal/removal_offer.h"
#include "site/spelling/spelling_menu.h"
#include "toolkit/right_to_left_menu.h"

#include <QAction>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Shows `keys` beside the entry as a browser's menu does. The keys themselves are bound where
// the page gets them first (see PageKeys); in the menu they act only while it is open.
void showKeys(QAction* action, const QKeySequence& keys) {
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
}

} // namespace

PageMenu::PageMenu(QWebEngineView* view, PermissionMemory* permissions, CustomWords* words,
                   RemovalOffer* removal)
    : QObject(view)
    , m_view(view)
    , m_permissions(permissions)
    , m_words(words)
    , m_removal(removal) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, &PageMenu::show);
}

QString PageMenu::printText() {
    return QStringLiteral("طباعة…");
}

QMenu* PageMenu::make() {
    QWebEnginePage* page = m_view->page();
    pageactions::nameInArabic(page);
    showKeys(page->action(QWebEnginePage::Back), QKeySequence(Qt::ALT | Qt::Key_Left));
    showKeys(page->action(QWebEnginePage::Forward), QKeySequence(Qt::ALT | Qt::Key_Right));
    showKeys(page->action(QWebEnginePage::Reload), QKeySequence(Qt::CTRL | Qt::Key_R));
    QMenu* menu = m_view->createStandardContextMenu();
    spellingmenu::addTo(*menu, *m_view, *m_words);
    menu->removeAction(page->action(QWebEnginePage::ViewSource));
    menu->removeAction(page->action(QWebEnginePage::InspectElement));
    // A new window and a new tab both open in the browser: one entry says so.
    menu->removeAction(page->action(QWebEnginePage::OpenLinkInNewTab));

    // Print, on the page itself (not on a link, a field or a picture), as browsers offer it.
    const QWebEngineContextMenuRequest* request = m_view->lastContextMenuRequest();
    auto* printer = page->findChild<PagePrinter*>(QString(), Qt::FindDirectChildrenOnly);
    if (printer && request && request->linkUrl().isEmpty() && !request->isContentEditable() &&
        request->mediaType() == QWebEngineContextMenuRequest::MediaTypeNone) {
        menu->addSeparator();
        QAction* print = menu->addAction(printText(), printer, &PagePrinter::print);
        showKeys(print, QKeySequence::keyBindings(QKeySequence::Print).value(0));
        print->setEnabled(!printer->isPrinting());
    }
    if (m_permissions) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("نسيان أذونات الموقع"), m_permissions,
                        &PermissionMemory::forgetAll)
            ->setEnabled(!m_permissions->isEmpty());
    }
    if (m_removal) {
        menu->addSeparator();
        menu->addAction(RemovalOffer::entryText(), m_removal, &RemovalOffer::offer);
    }
    makeRightToLeft(*menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void PageMenu::show(const QPoint& position) {
    make()->popup(m_view->mapToGlobal(position));
}
