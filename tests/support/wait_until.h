#pragma once

#include <functional>

// Runs the event loop until condition holds or timeoutMs has passed; the condition's last value.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);
