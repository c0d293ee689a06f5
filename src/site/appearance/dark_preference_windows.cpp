#include "site/appearance/dark_preference.h"

namespace darkpreference {

// The engine reads the system's choice itself on Windows.

std::optional<bool> ofPortal() {
    return std::nullopt;
}

std::optional<bool> ofGtkTheme() {
    return std::nullopt;
}

std::optional<bool> ofDesktop() {
    return std::nullopt;
}

} // namespace darkpreference
