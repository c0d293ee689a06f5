/*
 * Turns a failure from a detached task or a worker into one printable line, peeling off the thread
 * pool's QUnhandledException wrapper before its message is read.
 */
#include "toolkit/async.h"

#include <QUnhandledException>

#include <cstdio>

void reportDetachedFailure(const char* what, const std::exception_ptr& failure) {
    std::fprintf(stderr, "%s: %s\n", what, describeFailure(failure).c_str());
}

std::exception_ptr unwrapFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const QUnhandledException& e) {
        // An empty inner pointer means the wrapper holds nothing, so the wrapper itself is given
        // back and never an empty exception_ptr, which cannot be rethrown.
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
