/*
 * Puts one event filter on a whole widget subtree, including widgets added to it later.
 */
#include "toolkit/widget_tree_filter.h"

#include <QChildEvent>
#include <QObject>

namespace widgettree {

void filter(QObject* root, QObject* filter) {
    root->installEventFilter(filter);
    // Only widget children are followed, so layouts and other non-widget objects below a widget
    // get no filter.
    for (QObject* child : root->children())
        if (child->isWidgetType())
            widgettree::filter(child, filter);
}

void follow(QEvent* event, QObject* filter) {
    if (event->type() != QEvent::ChildAdded)
        return;
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType())
        widgettree::filter(child, filter);
}

} // namespace widgettree
