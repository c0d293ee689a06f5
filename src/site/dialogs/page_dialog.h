#pragma once

class QDialog;
class QWidget;

// Runs a dialog the page waits for (a script's alert, a sign-in question) until it is answered,
// and returns its result. The page's widget is disabled meanwhile instead of the dialog being
// modal: the window system's close request of a window under a modal dialog never reaches the
// window, so a page that asks again and again could keep its window open for ever. Here closing
// the window quits the program whatever dialog is up; the dialog then answers QDialog::Rejected.
//
// The dialog may be deleted while it runs (with its parent window): callers hold it in a
// QPointer and read it only when it is still there.
namespace pagedialog {

int run(QDialog* dialog, QWidget* pageWidget);

} // namespace pagedialog
