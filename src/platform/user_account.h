#pragma once

namespace platform {

// Whether the program runs with the system's all-powerful account.
// Linux: the effective user is root. Windows: always false: the web engine's sandbox starts for
// every account there, an administrator's too.
bool runsAsRoot();

} // namespace platform
