#include "platform/process_name.h"

namespace platform {

// Task Manager shows the image file's name and, for a window, the window's own title: neither is
// the process's to change.
void nameThisProcess(const std::string&) {}

} // namespace platform
