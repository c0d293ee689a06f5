#pragma once

#include "platform/environment.h"

#include <string>

namespace platform {

// Where the engine host of this user and build `build` listens. Linux: the path
// "<folder>/tessarine-engine-<build>" in the folder for this user's sockets, at most
// longestSocketPath bytes in all (platform::socketPath); throws Error naming the cause as
// socketPath does. Windows: the pipe name
// "tessarine-engine-<user SID>-<session id>-<build>" (without "\\.\pipe\", which the local socket
// adds). `build` is a build identity: at most 64 lower-case hex digits, else Error, so that it can
// never reach out of the folder or into another name.
std::string engineHostAddress(const std::string& build,
                              const EnvironmentLookup& env = environmentVariable);

// What both forms begin their last part with.
inline constexpr const char* engineHostName = "tessarine-engine-";

// Throws Error unless `build` can stand in the host's address: lower-case hex digits, one to 64.
void checkBuildForAddress(const std::string& build);

} // namespace platform
