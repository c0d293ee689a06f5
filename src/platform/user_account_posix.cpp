/*
 * Root here means an effective user id of zero, whatever the real user is.
 */
#include "platform/user_account.h"

#include <unistd.h>

namespace platform {

bool runsAsRoot() {
    return ::geteuid() == 0;
}

} // namespace platform
