#pragma once

namespace platform {

// Gives the memory the process has freed back to the system, where the allocator keeps it for
// later use otherwise: after an app of the engine host has gone, so that opening and closing apps
// does not keep the host at its largest.
void giveBackFreedMemory();

} // namespace platform
