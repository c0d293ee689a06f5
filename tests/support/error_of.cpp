#include "support/error_of.h"

#include "core/error.h"

#include <gtest/gtest.h>

// Only the program's Error is caught here; any other exception reaches the test unchanged.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.what();
    }
    ADD_FAILURE() << "no Error thrown";
    return {};
}
