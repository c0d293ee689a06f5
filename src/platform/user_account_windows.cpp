/*
 * A fixed answer that never looks at the account running the program.
 */
#include "platform/user_account.h"

namespace platform {

bool runsAsRoot() {
    return false;
}

} // namespace platform
