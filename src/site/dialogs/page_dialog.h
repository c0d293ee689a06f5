#pragma once

#include <functional>

class PageRequest;
class QDialog;
class QWidget;

// Shows a dialog a page's question waits for (a script's alert, a sign-in) and calls back with
// its answer; nothing waits meanwhile. The page's widget is disabled while it is up instead of the
// dialog being modal: the window system's close request of a window under a modal dialog never
// reaches the window, so a page that asks again and again could keep its window open for ever.
// Here closing the window ends the app whatever dialog is up; the dialog then answers no. Only
// the page's own window is held: every other window of the process stays usable.
namespace pagedialog {

// `done` runs once: with true when the dialog was accepted, false when it was rejected, closed or
// deleted (with its window), or at once when the app is closing. The dialog deletes itself.
void show(QDialog* dialog, QWidget* pageWidget, std::function<void(bool accepted)> done);

// Waits here, in a loop of its own, until `request` is answered or withdrawn: only where the
// engine asks for an answer before its call returns and the question cannot be answered later
// (see answered_later.h), at the cost of holding the engine meanwhile.
void waitFor(PageRequest* request, QWidget* pageWidget);

} // namespace pagedialog
