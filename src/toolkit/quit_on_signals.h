#pragma once

#include <QObject>

// Turns a request to end the process (SIGTERM, SIGINT, SIGHUP on Linux: a logout, Ctrl+C, a
// closed terminal) into an orderly quit of the event loop, so the program shuts down as after
// closing its window: a site app's web profile writes its cookies and cache to disk. On Windows
// the system closes the window instead, which Qt already handles.
void quitOnTerminationSignals(QObject* owner);
