#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Looks up an environment variable (UTF-8); nothing when it is not set.
std::optional<std::string> environmentVariable(const std::string& name);

// What code that reads the environment is given, so tests can pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

} // namespace platform
