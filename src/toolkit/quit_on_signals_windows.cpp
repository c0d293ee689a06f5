#include "toolkit/quit_on_signals.h"

void quitOnTerminationSignals(QObject*) {
    // Windows ends a desktop program by closing its window (WM_CLOSE, WM_ENDSESSION), which the
    // window already answers with an orderly quit.
}
