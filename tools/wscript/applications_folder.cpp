/*
 * Builds the user's launcher folder from the passed environment lookup: an absolute XDG_DATA_HOME
 * wins, otherwise a non-empty HOME is required.
 */
#include "applications_folder.h"

#include "app/error.h"

std::string applicationsFolder(const platform::EnvironmentLookup& env) {
    if (const auto dataHome = env("XDG_DATA_HOME"); dataHome && dataHome->starts_with('/'))
        return *dataHome + "/applications";
    const auto home = env("HOME");
    if (!home || home->empty())
        throw Error("HOME is not set, so the folder of the application menu cannot be found.");
    return *home + "/.local/share/applications";
}
