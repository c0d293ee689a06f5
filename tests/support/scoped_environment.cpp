/*
 * The constructor reads the old value (nullopt when unset) before writing the new one; the
 * destructor writes the old value back.
 */
#include "support/scoped_environment.h"

#include "platform/environment.h"

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : m_name(std::move(name))
    , m_previous(platform::environmentVariable(m_name)) {
    putEnvironmentVariable(m_name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    putEnvironmentVariable(m_name, m_previous);
}
