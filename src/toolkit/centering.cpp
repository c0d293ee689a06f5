/*
 * Picks a display and a centred place for a window: the display under the cursor, else the primary
 * one, else the first listed, then centred within its visible area.
 */
#include "toolkit/centering.h"

#include "core/error.h"

#include <algorithm>
#include <cmath>

namespace {

// For example, halfOf(-101) is -51, where integer division would give -50.
int halfOf(int difference) {
    // Rounds towards minus infinity so that a window larger than the display is placed the same
    // way on either side of the origin.
    return int(std::floor(difference / 2.0));
}

} // namespace

const DisplayArea& displayFor(const std::vector<DisplayArea>& displays, QPoint cursor) {
    // An empty list throws, since there is no display to return a reference to.
    if (displays.empty())
        throw Error("No display is available to centre the window on.");
    auto chosen = std::find_if(displays.begin(), displays.end(),
                               [&](const DisplayArea& d) { return d.bounds.contains(cursor); });
    if (chosen == displays.end())
        chosen = std::find_if(displays.begin(), displays.end(),
                              [](const DisplayArea& d) { return d.primary; });
    if (chosen == displays.end())
        chosen = displays.begin();
    return *chosen;
}

QSize fittedSize(QSize windowSize, const DisplayArea& display) {
    return windowSize.boundedTo(display.visibleArea.size());
}

QPoint centeredTopLeft(QSize windowSize, const std::vector<DisplayArea>& displays, QPoint cursor) {
    const QRect area = displayFor(displays, cursor).visibleArea;
    // A larger window overhangs on both sides: an area at x 0, 1920 wide, with a window 2000 wide
    // gives x -40.
    return {area.x() + halfOf(area.width() - windowSize.width()),
            area.y() + halfOf(area.height() - windowSize.height())};
}
