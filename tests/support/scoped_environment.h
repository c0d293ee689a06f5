#pragma once

#include <optional>
#include <string>

// Sets (or, given nothing, removes) an environment variable of this process for the life of the
// object, then puts the previous value back. Names and values are UTF-8.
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

// Sets (or, given nothing, removes) an environment variable of this process, in the environment
// the program reads and its children inherit. One implementation per operating system.
void putEnvironmentVariable(const std::string& name, const std::optional<std::string>& value);
