/*
 * Returns a lookup closure that owns the moved-in map. A name missing from the map gives nullopt,
 * while a name mapped to "" gives an empty value, so a test can tell the two apart.
 */
#include "support/environment_table.h"

platform::EnvironmentLookup lookupIn(std::map<std::string, std::string> variables) {
    return
        [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
            const auto found = variables.find(name);
            if (found == variables.end())
                return std::nullopt;
            return found->second;
        };
}
