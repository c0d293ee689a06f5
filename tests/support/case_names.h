#pragma once

// Names for the cases of a parameterised test (INSTANTIATE_TEST_SUITE_P's last argument): each
// case is named after its parameter's `name` member, every character a test's name cannot hold
// (a space, a dash) made an underscore: "file chooser" runs as .../file_chooser.

#include <gtest/gtest.h>

#include <string>

std::string caseName(std::string name);

struct NamedByItsName {
    template <class Parameter>
    std::string operator()(const ::testing::TestParamInfo<Parameter>& info) const {
        return caseName(info.param.name);
    }
};
