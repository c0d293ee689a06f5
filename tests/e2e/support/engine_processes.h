#pragma once

// The web engine's processes of a running program, as /proc shows them.

#include <QByteArray>
#include <QList>

// The parent process id of a process; 0 when it is gone.
qint64 parentOf(qint64 process);

// Its command line, the arguments divided by NULs; empty when it is gone.
QByteArray commandLineOf(qint64 process);

// The program's page processes: the web engine's processes whose parent is its zygote.
QList<qint64> renderersOf(qint64 program);

// Every process the program started, and theirs, and so on.
QList<qint64> descendantsOf(qint64 program);
