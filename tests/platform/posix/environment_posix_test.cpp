/*
 * A variable is set to a value and then to the empty string, each in its own scope, and
 * environmentVariable must tell an empty value from a missing one.
 */
#include "platform/environment.h"

#include "platform/posix/support/scoped_environment.h"

#include <gtest/gtest.h>

namespace {

TEST(EnvironmentVariable, SetEmptyAndMissing) {
    const std::string name = "TESSARINE_TEST_VARIABLE";
    {
        ScopedEnvironment set(name, "C:\\Users\\\xD8\xB3 x=y");
        EXPECT_EQ(platform::environmentVariable(name), "C:\\Users\\\xD8\xB3 x=y");
    }
    {
        ScopedEnvironment empty(name, "");
        EXPECT_EQ(platform::environmentVariable(name), "");
    }
    ScopedEnvironment missing(name, std::nullopt);
    EXPECT_EQ(platform::environmentVariable(name), std::nullopt);
}

} // namespace
