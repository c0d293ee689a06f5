#pragma once

#include <QCoroTask>

#include <exception>
#include <string>

// Starts a task that nobody awaits (a button's action, a load on start). An exception that escapes
// it would otherwise vanish inside the coroutine machinery; here it is reported as one line on
// stderr, "<what>: <message>", and the screen carries on.
void startDetached(QCoro::Task<> task, const char* what);

// A failure inside work run on the thread pool arrives wrapped in QUnhandledException, whose own
// message says nothing: this gives the failure inside (the failure itself when nothing is inside).
std::exception_ptr unwrapFailure(const std::exception_ptr& failure);

// The message of a failure, unwrapped as above.
std::string describeFailure(const std::exception_ptr& failure);
