#include "platform/startup_trace.h"

#include "platform/startup_trace_clock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::startuptrace {

bool isOn() {
    static const bool on = [] {
        const char* value = std::getenv("TESSARINE_STARTUP_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return on;
}

void mark(std::string_view step) {
    if (!isOn())
        return;
    // One write per line, so that lines of several threads never run into each other.
    std::fprintf(stderr, "startup %8.1f ms  %.*s\n", millisecondsSinceProcessStart(),
                 static_cast<int>(step.size()), step.data());
}

} // namespace platform::startuptrace
