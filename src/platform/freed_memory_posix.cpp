#include "platform/freed_memory.h"

// Any header of the C library says which one it is; without one, __GLIBC__ is not defined yet.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace platform
