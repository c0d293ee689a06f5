#pragma once

#include <optional>
#include <string>

// Sets (or, given nothing, removes) an environment variable of this process for the life of the
// object, then puts the previous value back.
class ScopedEnvironment final {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
