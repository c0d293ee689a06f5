#pragma once

#include "toolkit/window_manager.h"

#include <QPoint>
#include <QSize>

#include <vector>

// Where a window of the given size goes to be centred: on the display whose area holds the mouse
// pointer (the primary display when none does), its top-left at the origin of that display's
// visible area plus half the difference between the visible area's size and the window's size,
// in each axis.
QPoint centeredTopLeft(QSize windowSize, const std::vector<DisplayArea>& displays, QPoint cursor);

// The display centring chooses, by the same rule.
const DisplayArea& displayFor(const std::vector<DisplayArea>& displays, QPoint cursor);

// The window's size made to fit inside the display's visible area, each axis on its own; a size
// that fits already is kept.
QSize fittedSize(QSize windowSize, const DisplayArea& display);
