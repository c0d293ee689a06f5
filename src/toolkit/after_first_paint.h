#pragma once

#include <chrono>
#include <functional>

class QWidget;

// Work that a window's first frame does not need (its icon, say), run from the event loop once
// `widget` has painted for the first time, so that frame is drawn without waiting for it; at the
// latest after `patience`, for a widget that is not painted soon (a window started minimised).
// Nothing runs when the widget goes first.
void afterFirstPaint(QWidget& widget, std::function<void()> work,
                     std::chrono::milliseconds patience = std::chrono::seconds(1));
