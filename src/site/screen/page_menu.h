#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class CustomWords;
class PermissionMemory;
class QMenu;
class QWebEngineView;
class RemovalOffer;

// The page's right-click menu, the same in every window of the site: the engine's entries in
// Arabic, without "View page source" (a new-window request for a view-source: address, which the
// site app answers by opening nothing) or "Inspect"; the spelling entries; Print on the page
// itself; the keys of back, forward, reload and print shown beside them; "forget the site's
// permissions" and, for an installed app, its removal. Lives as the view's child.
class PageMenu final : public QObject {
    Q_OBJECT
public:
    // `removal` may be null (no removal offered).
    PageMenu(QWebEngineView* view, PermissionMemory* permissions, CustomWords* words,
             RemovalOffer* removal);

    static QString printText();

    // The menu for a right click at `position` in the view, not shown yet; deletes itself when
    // closed.
    QMenu* make();

private:
    void show(const QPoint& position);

    QWebEngineView* m_view;
    QPointer<PermissionMemory> m_permissions;
    CustomWords* m_words;
    QPointer<RemovalOffer> m_removal;
};
