#include "toolkit/async.h"

#include <cstdio>
#include <exception>

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, const char* what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", what, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown failure\n", what);
    }
}

} // namespace

void startDetached(QCoro::Task<> task, const char* what) {
    // The returned task is dropped; QCoro lets it run to its end and free itself.
    guarded(std::move(task), what);
}
