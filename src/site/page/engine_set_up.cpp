#include "site/page/engine_set_up.h"

#include "platform/startup_trace.h"
#include "site/appearance/dark_preference.h"
#include "site/appearance/dark_preference_read.h"
#include "site/page/rendering.h"
#include "site/spelling/spell_checking.h"

#include <chrono>

namespace enginesetup {

namespace {

// How long the engine's start waits for the desktop's dark choice, beyond the time the rest of
// the set-up takes: a running portal answers within a few milliseconds.
constexpr std::chrono::milliseconds darkPatience{50};

QString make(const QString& dataFolder) {
    // Asked first, answered while the rest is made. Kept for the process's life: a portal that
    // has not answered in time still ends its read within its own timeout.
    static DarkPreferenceRead portal(&darkpreference::ofPortal);

    const QString dictionaries = spelling::dictionariesIn(dataFolder);
    spelling::useDictionariesIn(dictionaries);
    platform::startuptrace::mark("dictionaries");

    const bool software = rendering::chooseForWebViews();
    platform::startuptrace::mark(software ? "drawing check: software" : "drawing check: OpenGL");

    std::optional<bool> dark = portal.answer(darkPatience).value_or(std::nullopt);
    if (!dark)
        dark = darkpreference::ofGtkTheme();
    if (dark)
        darkpreference::handToEngine(*dark);
    platform::startuptrace::mark("dark preference");
    return dictionaries;
}

} // namespace

const QString& once(const QString& dataFolder) {
    static const QString dictionaries = make(dataFolder);
    return dictionaries;
}

} // namespace enginesetup
