#pragma once

#include "platform/environment.h"

// Keeps stderr for the program's own lines: the web engine's report of its set-up (a score of
// lines at every site-app start) is turned off, unless the user asked for Qt's logging through
// QT_LOGGING_RULES or QT_LOGGING_CONF, whose rules are then left to decide alone.
void quietenQtReports(const platform::EnvironmentLookup& environment);
