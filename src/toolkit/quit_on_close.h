#pragma once

class QWidget;

// Closing the program's window ends the program, whatever else is up: a page's script dialog, a
// sign-in pop-up, a parentless file dialog. Qt alone quits only when the last window has closed,
// so a page that opens one dialog after another would keep a closed window's program alive for
// ever. The quit ends every event loop that runs, and loops begun after it return at once.
void quitOnClose(QWidget& window);

// Whether the program's window has been closed and the program is ending: a dialog that a page
// asks for from now on is answered at once instead of being shown.
bool closeRequested();
