#include "platform/freed_memory.h"

namespace platform {

// The Windows heap gives whole free regions back by itself.
void giveBackFreedMemory() {}

} // namespace platform
