/*
 * Each value a ScopedEnvironment sets, the empty one included, is read back as set, and
 * std::nullopt comes back once the variable is gone.
 */
#include "platform/environment.h"

#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EnvironmentVariable, SetEmptyAndMissing) {
    const std::string name = "TESSARINE_TEST_VARIABLE";
    const std::vector<std::string> values = {
        "C:\\Users\\\xD8\xB3 x=y",
        "C:\\Users\\\xd8\xa3\xd8\xad\xd9\x85\xd8\xaf\\Caf\xc3\xa9",
        std::string(5000, 'x'), // longer than the first buffer a lookup may try
        "",
    };
    for (const std::string& value : values) {
        ScopedEnvironment set(name, value);
        EXPECT_EQ(platform::environmentVariable(name), value) << value.size() << " bytes";
    }
    // Every ScopedEnvironment of the loop has ended here, so this holds only if the variable was
    // unset before the test.
    EXPECT_EQ(platform::environmentVariable(name), std::nullopt);
    ScopedEnvironment missing(name, std::nullopt);
    EXPECT_EQ(platform::environmentVariable(name), std::nullopt);
}

} // namespace
