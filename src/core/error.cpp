/*
 * Formats names and system error texts for the messages of Error.
 */
#include "core/error.h"

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

std::string reasonOf(const std::error_code& error) {
    std::string text = error.message();
    return text.empty() ? "error " + std::to_string(error.value()) : text;
}
