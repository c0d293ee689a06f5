#pragma once

class QEvent;
class QObject;

// Event filters over a widget and all the widgets below it, including the ones added later. The
// web engine replaces its render widget during a view's life, so a filter on the view's current
// children alone would go deaf.
namespace widgettree {

// Installs `filter` on `root` and on every widget below it.
void filter(QObject* root, QObject* filter);

// For the filter's eventFilter(): a widget added below a filtered one is filtered too.
void follow(QEvent* event, QObject* filter);

} // namespace widgettree
