#include "toolkit/async.h"

#include <QUnhandledException>

#include <cstdio>

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, const char* what) {
    try {
        co_await std::move(task);
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", what, describeFailure(std::current_exception()).c_str());
    }
}

} // namespace

void startDetached(QCoro::Task<> task, const char* what) {
    // The returned task is dropped; QCoro lets it run to its end and free itself.
    guarded(std::move(task), what);
}

std::exception_ptr unwrapFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& e) {
        return e.exception() ? e.exception() : failure;
    } catch (...) {
        return failure;
    }
}

std::string describeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(unwrapFailure(failure));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}
