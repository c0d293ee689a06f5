#include "site/spelling/spelling_menu.h"

#include "site/spelling/custom_words.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace spellingmenu {

void addTo(QMenu& menu, QWebEngineView& view, CustomWords& words) {
    const QWebEngineContextMenuRequest* request = view.lastContextMenuRequest();
    if (!request || !request->isContentEditable())
        return;
    const QString word = request->misspelledWord();
    if (word.isEmpty() || words.contains(word))
        return;

    QAction* first = menu.actions().value(0);
    QPointer<QWebEnginePage> page = view.page();
    const QStringList suggestions = request->spellCheckerSuggestions();
    for (const QString& suggestion : suggestions) {
        auto* action = new QAction(suggestion, &menu);
        QObject::connect(action, &QAction::triggered, &menu, [page, suggestion] {
            if (page)
                page->replaceMisspelledWord(suggestion);
        });
        menu.insertAction(first, action);
    }
    if (suggestions.isEmpty()) {
        auto* none = new QAction(QStringLiteral("لا اقتراحات للتصحيح"), &menu);
        none->setEnabled(false);
        menu.insertAction(first, none);
    }
    auto* add = new QAction(QStringLiteral("إضافة إلى القاموس"), &menu);
    add->setEnabled(CustomWords::isAcceptable(word));
    QObject::connect(add, &QAction::triggered, &menu, [&words, word] { words.add(word); });
    menu.insertAction(first, add);
    if (first)
        menu.insertSeparator(first);
}

} // namespace spellingmenu
