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
