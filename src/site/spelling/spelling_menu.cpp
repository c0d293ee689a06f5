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
    if (word.isEmpty())
        return;

    // The engine's standard menu starts with the first few suggestions and a separator: they
    // give way to the whole list, with "add to dictionary" below it.
    const QStringList suggestions = request->spellCheckerSuggestions();
    const QList<QAction*> entries = menu.actions();
    qsizetype engines = 0;
    while (engines < entries.size() && !entries[engines]->isSeparator() &&
           suggestions.contains(entries[engines]->text()))
        ++engines;
    if (engines > 0 && engines < entries.size() && entries[engines]->isSeparator())
        ++engines;
    for (qsizetype i = 0; i < engines; ++i)
        menu.removeAction(entries[i]);
    if (words.contains(word))
        return; // added to the dictionary in this run: no longer a spelling mistake to the user

    QAction* first = menu.actions().value(0);
    QPointer<QWebEnginePage> page = view.page();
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
