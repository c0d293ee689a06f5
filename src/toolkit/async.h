#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

// The message of a failure, unwrapped as below.
std::string describeFailure(const std::exception_ptr& failure);

// One line on stderr for a failure that escaped a detached task: "<what>: <message>".
void reportDetachedFailure(const char* what, const std::exception_ptr& failure);

namespace detail {
template <typename T> QCoro::Task<> guarded(QCoro::Task<T> task, const char* what) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportDetachedFailure(what, std::current_exception());
    }
}
} // namespace detail

// Starts a task that nobody awaits (a button's action, a load on start), whatever it completes
// with; its result is dropped. An exception that escapes it would otherwise vanish inside the
// coroutine machinery; here it is reported as one line on stderr, "<what>: <message>", and the
// screen carries on.
template <typename T> void startDetached(QCoro::Task<T> task, const char* what) {
    // The returned task is dropped; QCoro lets it run to its end and free itself.
    detail::guarded(std::move(task), what);
}

// The one way to run work off the user-interface thread and wait for it there:
//
//     const auto copied = onWorker([source, target] { copyFile(source, target); });
//     co_await copied;
//
// The future is named in a statement of its own and then awaited, never written inside the
// co_await expression: GCC 12 destroys the temporaries of a co_await expression twice (the
// captures of a lambda made there, a braced list, a value of class type), which shows up as
// freed strings and crashes far from the cause. A result of class type is read from the named
// future after the await (`co_await f; use(f.result());`) for the same reason. This can go, and
// the calls become `co_await onWorker(...)`, once the oldest compiler we build with is past GCC 12.
//
// A failure inside the work arrives wrapped by the thread pool; unwrapFailure() gives it back.
template <typename Work>
QFuture<std::invoke_result_t<Work>> onWorker(Work work, QThreadPool* pool = nullptr) {
    return pool ? QtConcurrent::run(pool, std::move(work)) : QtConcurrent::run(std::move(work));
}

// A failure inside work run on the thread pool arrives wrapped in QUnhandledException, whose own
// message says nothing: this gives the failure inside (the failure itself when nothing is inside).
std::exception_ptr unwrapFailure(const std::exception_ptr& failure);
