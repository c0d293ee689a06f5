#pragma once

#include "platform/environment.h"

#include <optional>
#include <string>

namespace platform {

// Where the engine host of this user and build `build` listens. Linux: the path
// "<socketFolder>/tessarine-engine-<build>", at most 100 bytes in all, in the folder for this
// user's sockets (platform::socketFolder); throws Error naming the cause as socketFolder does;
// nothing when socketFolder gives nothing. Windows: the pipe name
// "tessarine-engine-<user SID>-<session id>-<build>" (without "\\.\pipe\", which the local socket
// adds). `build` is a build identity: lower-case hex digits only, else Error, so that it can never
// reach out of the folder or into another name.
std::optional<std::string> engineHostAddress(const std::string& build,
                                             const EnvironmentLookup& env = environmentVariable);

// What both forms begin their last part with.
inline constexpr const char* engineHostName = "tessarine-engine-";

// Throws Error unless `build` can stand in the host's address: lower-case hex digits, at least one.
void checkBuildForAddress(const std::string& build);

} // namespace platform
