#pragma once

#include "platform/environment.h"

#include <map>
#include <string>

// An environment of the test's own for code that is handed its lookup: exactly these variables.
platform::EnvironmentLookup lookupIn(std::map<std::string, std::string> variables);
