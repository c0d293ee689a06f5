#include "site/appearance/dark_preference.h"

namespace darkpreference {

std::optional<bool> ofDesktop() {
    return std::nullopt;
}

} // namespace darkpreference
