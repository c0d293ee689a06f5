#include "host/lost_window.h"

namespace lostwindow {

// A window there can be destroyed only by the thread that made it: no one else takes it away.
void watch(QWidget&, std::function<void()>) {}

} // namespace lostwindow
