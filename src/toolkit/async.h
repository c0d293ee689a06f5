#pragma once

#include <QCoroTask>

// Starts a task that nobody awaits (a button's action, a load on start). An exception that escapes
// it would otherwise vanish inside the coroutine machinery; here it is reported as one line on
// stderr, "<what>: <message>", and the screen carries on.
void startDetached(QCoro::Task<> task, const char* what);
